// Reading: Beast's WebSocket read of one message.
#include "websocket_impl.hpp"

namespace zelvan::beast {

void WebSocket::async_read(Done done) {
  impl_->ws.async_read(impl_->buffer, [done = std::move(done)](error_code ec, std::size_t) { done(ec); });
}

}  // namespace zelvan::beast
