#pragma once
// The stream and buffers a connection's reads and writes share, and how a read ends.
#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <memory>
#include <string>
#include <utility>

#include "connection_stream.hpp"
#include "zelvan/http/connection.hpp"

namespace zelvan::http {

struct Connection::Io {
  explicit Io(tcp::socket socket) : client(client_of(socket)), stream(std::move(socket)) {}

  static boost::asio::ip::address client_of(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    return ec ? boost::asio::ip::address() : endpoint.address();
  }

  boost::asio::ip::address client;
  ConnectionStream stream;
  boost::beast::flat_buffer buffer;                // bytes read past the last request
  std::string header;                              // of the answer being sent
  std::shared_ptr<const std::string> shared_body;  // of the answer being sent, when shared
  std::array<char, 1024> discard{};  // what the client still sends after the answer
};

// Ends a read: the connection no longer waits on its client; then `done`.
inline auto Connection::finished_waiting(Done done) {
  return [self = shared_from_this(), done = std::move(done)](boost::system::error_code ec, std::size_t) {
    self->waits_on_client_ = false;
    done(ec);
  };
}

}  // namespace zelvan::http
