// Sending: Beast's WebSocket write of one text message.
#include "browser/devtools_connection_io.hpp"
#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {

// The handler writes to locals and the buffer only views `text`; both hold because wait returns
// only once the write has ended, even when a stop closes the socket. A stop is reported as
// success.
Status DevToolsConnection::send(std::string_view text) {
  impl_->ws.text(true);
  boost::beast::error_code result;
  bool done = false;
  impl_->ws.async_write(boost::asio::buffer(text), [&](boost::beast::error_code ec, std::size_t) {
    result = ec;
    done = true;
  });
  if (impl_->wait(done) == Impl::Wait::stopped) return ok_status();
  if (result) return Error(result.message());
  return ok_status();
}

}  // namespace zelvan::media::browser
