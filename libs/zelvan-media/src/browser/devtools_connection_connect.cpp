// Connecting: the TCP connection, then Beast's WebSocket handshake.
#include <string>

#include "browser/devtools_connection_io.hpp"
#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

constexpr auto connect_limit = std::chrono::seconds(5);

}  // namespace

Status DevToolsConnection::connect(const std::string& address, std::uint16_t port) {
  auto& ws = impl_->ws;
  const std::string target = address.substr(("ws://127.0.0.1:" + std::to_string(port)).size());
  beast::error_code result;
  bool done = false;
  impl_->connect_socket(port, [&](beast::error_code ec) {
    if (ec) {
      result = ec;
      done = true;
      return;
    }
    ws.async_handshake("127.0.0.1:" + std::to_string(port), target, [&](beast::error_code handshake) {
      result = handshake;
      done = true;
    });
  });
  // The wait keeps the limit over both steps: the WebSocket's own timeouts are set only once it is open.
  switch (impl_->wait(done, Impl::Clock::now() + connect_limit)) {
    case Impl::Wait::stopped:
      return ok_status();
    case Impl::Wait::timed_out:
      result = beast::error::timeout;
      break;
    case Impl::Wait::done:
      break;
  }
  if (result) return Error(result.message());
  ws.set_option(websocket::stream_base::timeout{connect_limit, websocket::stream_base::none(), false});
  return ok_status();
}

}  // namespace zelvan::media::browser
