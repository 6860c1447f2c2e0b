// Reading a request's body: Beast's read operation, compiled here once for the services' parser.
#include <boost/beast/http/read.hpp>
#include <utility>

#include "connection_io.hpp"
#include "zelvan/http/connection.hpp"
#include "zelvan/http/request_rules.hpp"

namespace zelvan::http {

namespace beast_http = boost::beast::http;
using boost::system::error_code;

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
