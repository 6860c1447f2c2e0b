// Reading requests: Beast's read operations, compiled here once for the services' parsers.
#include <boost/beast/http/read.hpp>
#include <utility>

#include "connection_io.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"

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
  beast_http::async_read_header(io_->stream, io_->buffer, parser,
                                finished_waiting([&parser, done = std::move(done)](error_code ec) {
                                  done(ec ? ec : check_header(parser.get()));
                                }));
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
  if (!expects_continue(parser.get()))
    return beast_http::async_read(io_->stream, io_->buffer, parser, finished_waiting(std::move(done)));
  // The client holds the body back until told to send it; the limit covers both.
  send_continue([this, &parser, done = std::move(done)](error_code ec) mutable {
    if (ec) return finished_waiting(std::move(done))(ec, 0);
    beast_http::async_read(io_->stream, io_->buffer, parser, finished_waiting(std::move(done)));
  });
}

}  // namespace zelvan::http
