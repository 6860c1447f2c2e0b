/*
 * Gives a WebSocket an io_context of its own: operations started on it make progress, and their
 * handlers run, while a caller is inside run_for. A finished read leaves its message in
 * impl_->buffer, which take_text hands over and empties.
 */
#include "zelvan/beast/websocket.hpp"

#include <boost/beast/core/buffers_to_string.hpp>

#include "websocket_impl.hpp"

namespace zelvan::beast {

namespace websocket = boost::beast::websocket;

WebSocket::Impl::Impl(std::uint64_t max_message) : ws(io) {
  ws.read_message_max(max_message);
  ws.auto_fragment(false);
}

WebSocket::WebSocket(std::uint64_t max_message) : impl_(std::make_unique<Impl>(max_message)) {}

WebSocket::~WebSocket() = default;

void WebSocket::set_close_limit(std::chrono::steady_clock::duration limit) {
  impl_->ws.set_option(websocket::stream_base::timeout{limit, websocket::stream_base::none(), false});
}

std::string WebSocket::take_text() {
  std::string text;
  if (impl_->ws.got_text()) text = boost::beast::buffers_to_string(impl_->buffer.data());
  // A message that is not text is dropped as well, so the next read never appends to an old one.
  impl_->buffer.consume(impl_->buffer.size());
  return text;
}

void WebSocket::run_for(std::chrono::steady_clock::duration limit) {
  // A run that ended for lack of work leaves the context stopped, and run_for would then return at
  // once.
  impl_->io.restart();
  impl_->io.run_for(limit);
}

void WebSocket::close_socket() { impl_->ws.next_layer().close(); }

}  // namespace zelvan::beast
