#pragma once
// What every connection of an HTTP service shares: its stream, reading a request with time
// limits, sending an answer, and the way the connection ends. `Derived` is the connection's own
// class, owned through shared pointers by its pending handlers; it provides `read_request()`,
// called after a kept-alive answer.
#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <memory>
#include <utility>

#include "zelvan/http/service.hpp"

namespace zelvan::http {

using Duration = std::chrono::steady_clock::duration;

template <class Derived>
class Connection : public CountedConnection, public std::enable_shared_from_this<Derived> {
 public:
  void evict() override {
    boost::asio::post(stream_.get_executor(), [self = this->shared_from_this()] { self->close(); });
  }

 protected:
  explicit Connection(boost::asio::ip::tcp::socket socket) : stream_(std::move(socket)) {}

  // Reads a request's header into `parser` within `limit`, then calls `done(ec, bytes)`.
  template <class Parser, class Handler>
  void read_header(Parser& parser, Duration limit, Handler done) {
    waits_on_client_ = true;
    stream_.expires_after(limit);
    boost::beast::http::async_read_header(stream_, buffer_, parser, finished_waiting(std::move(done)));
  }

  // Reads the rest of the request, its body, into `parser`: all of it within `limit` from now,
  // however the bytes trickle in, then calls `done(ec, bytes)`.
  template <class Parser, class Handler>
  void read_body(Parser& parser, Duration limit, Handler done) {
    waits_on_client_ = true;
    stream_.expires_after(limit);
    boost::beast::http::async_read(stream_, buffer_, parser, finished_waiting(std::move(done)));
  }

  // Writes `response`, which the connection keeps until it has gone, within `limit`; then reads
  // the next request or ends the connection.
  template <class Body>
  void send(const boost::beast::http::response<Body>& response, bool keep_alive, Duration limit) {
    stream_.expires_after(limit);
    boost::beast::http::async_write(
        stream_, response, [self = this->shared_from_this(), keep_alive, limit](boost::system::error_code ec, std::size_t) {
          if (ec) return self->close();
          if (keep_alive) return self->read_request();
          self->end(limit);
        });
  }

  // Ends the sending side, then reads what the client still sends until it closes (or `limit`
  // passes), so unread bytes do not make the kernel reset the connection before the client has
  // read the answer.
  void end(Duration limit) {
    boost::system::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(limit);
    waits_on_client_ = true;
    drain();
  }

  void close() {
    boost::system::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;

 private:
  template <class Handler>
  auto finished_waiting(Handler done) {
    return [self = this->shared_from_this(), done = std::move(done)](boost::system::error_code ec, std::size_t bytes) mutable {
      self->waits_on_client_ = false;
      done(ec, bytes);
    };
  }

  void drain() {
    stream_.async_read_some(boost::asio::buffer(discard_), [self = this->shared_from_this()](boost::system::error_code ec,
                                                                                            std::size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  std::array<char, 1024> discard_{};
};

}  // namespace zelvan::http
