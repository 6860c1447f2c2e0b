// Reading a request's header: Beast's read operation, compiled here once for the services'
// parsers. The body's read is in connection_read_body.cpp: each is slow to compile.
#include <boost/beast/http/read.hpp>
#include <utility>

#include "connection_io.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"

namespace zelvan::http {

namespace beast_http = boost::beast::http;
using boost::system::error_code;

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

}  // namespace zelvan::http
