// Writing: Beast's WebSocket write of one text message.
#include "websocket_impl.hpp"

namespace zelvan::beast {

void WebSocket::async_write_text(std::string_view text, Done done) {
  impl_->ws.text(true);
  impl_->ws.async_write(boost::asio::buffer(text.data(), text.size()),
                        [done = std::move(done)](error_code ec, std::size_t) { done(ec); });
}

}  // namespace zelvan::beast
