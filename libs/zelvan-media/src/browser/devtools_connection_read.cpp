// Reading: Beast's WebSocket read of one message, waited for a slice at a time.
#include <boost/beast/core/buffers_to_string.hpp>

#include "browser/devtools_connection_io.hpp"
#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {

std::optional<std::string> DevToolsConnection::read(std::string& message) {
  auto& impl = *impl_;
  message.clear();
  // A read may have finished while a send ran the I/O; its message is taken before another starts.
  if (!impl.reading && !impl.read_done) {
    impl.reading = true;
    impl.ws.async_read(impl.buffer, [&impl](boost::beast::error_code ec, std::size_t) {
      impl.read_result = ec;
      impl.read_done = true;
      impl.reading = false;
    });
  }
  if (!impl.read_done) impl.run_slice();
  if (!impl.read_done) return std::nullopt;
  impl.read_done = false;
  if (impl.read_result) return impl.read_result.message();
  if (impl.ws.got_text()) message = boost::beast::buffers_to_string(impl.buffer.data());
  impl.buffer.consume(impl.buffer.size());
  return std::nullopt;
}

}  // namespace zelvan::media::browser
