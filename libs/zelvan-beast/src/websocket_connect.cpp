// Connecting: the TCP connection, then Beast's WebSocket handshake.
#include <string>

#include "websocket_impl.hpp"

namespace zelvan::beast {

void WebSocket::async_connect(std::uint16_t port, const std::string& target, Done done) {
  const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port);
  // A failed connect goes straight to `done` without a handshake. The handler holds copies of port
  // and target because it runs after this call has returned.
  impl_->ws.next_layer().socket().async_connect(endpoint, [this, port, target, done = std::move(done)](error_code ec) {
    if (ec) return done(ec);
    impl_->ws.async_handshake("127.0.0.1:" + std::to_string(port), target, done);
  });
}

}  // namespace zelvan::beast
