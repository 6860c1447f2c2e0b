// Reading requests: Beast's read operations, compiled here once for the services' parsers.
#include <boost/beast/http/read.hpp>
#include <utility>

#include "connection_io.hpp"
#include "zelvan/http/connection.hpp"

namespace zelvan::http {

namespace beast_http = boost::beast::http;
using boost::system::error_code;

auto Connection::finished_waiting(Done done) {
  return [self = shared_from_this(), done = std::move(done)](error_code ec, std::size_t) {
    self->waits_on_client_ = false;
    done(ec);
  };
}

template <class Parser>
void Connection::read_header_into(Parser& parser, Duration limit, Done done) {
  waits_on_client_ = true;
  io_->stream.expires_after(limit);
  beast_http::async_read_header(io_->stream, io_->buffer, parser, finished_waiting(std::move(done)));
}

void Connection::read_header(BodyRequestParser& parser, Duration limit, Done done) {
  read_header_into(parser, limit, std::move(done));
}

void Connection::read_header(HeaderRequestParser& parser, Duration limit, Done done) {
  read_header_into(parser, limit, std::move(done));
}

void Connection::read_body(BodyRequestParser& parser, Duration limit, Done done) {
  waits_on_client_ = true;
  io_->stream.expires_after(limit);
  beast_http::async_read(io_->stream, io_->buffer, parser, finished_waiting(std::move(done)));
}

}  // namespace zelvan::http
