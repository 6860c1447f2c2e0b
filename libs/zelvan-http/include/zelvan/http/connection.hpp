#pragma once
// What every connection of an HTTP service shares: its stream, sending an answer, and the way
// the connection ends. `Derived` is the connection's own class, owned through shared pointers
// by its pending handlers; it provides `read_request()`, called after a kept-alive answer.
#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <memory>

namespace zelvan::http {

template <class Derived>
class Connection : public std::enable_shared_from_this<Derived> {
 protected:
  explicit Connection(boost::asio::ip::tcp::socket socket) : stream_(std::move(socket)) {}

  // Writes `response`, which the connection keeps until it has gone, within `limit`; then reads
  // the next request or ends the connection.
  template <class Body>
  void send(const boost::beast::http::response<Body>& response, bool keep_alive, std::chrono::seconds limit) {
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
  void end(std::chrono::seconds limit) {
    boost::system::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(limit);
    drain();
  }

  void close() {
    boost::system::error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  boost::beast::tcp_stream stream_;

 private:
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
