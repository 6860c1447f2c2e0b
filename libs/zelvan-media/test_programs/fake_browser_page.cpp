// The stand-in browser's DevTools page: the WebSocket side of fake_browser.cpp.
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "fake_browser.hpp"

namespace fake_browser {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

constexpr const char* red_blue_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";

// Reads until the client's next text message has been logged; false when it went away.
bool read_logged(websocket::stream<asio::ip::tcp::socket>& ws) {
  beast::flat_buffer buffer;
  beast::error_code ec;
  ws.read(buffer, ec);
  if (ec) return false;
  log_line(beast::buffers_to_string(buffer.data()));
  return true;
}

void send_text(websocket::stream<asio::ip::tcp::socket>& ws, const std::string& text) {
  ws.text(true);
  ws.write(asio::buffer(text));
}

}  // namespace

void run_page(asio::ip::tcp::socket socket, const http::request<http::string_body>& request,
              bool close_after) {
  websocket::stream<asio::ip::tcp::socket> ws(std::move(socket));
  ws.accept(request);
  // The set-up commands end with Page.startScreencast.
  while (true) {
    beast::flat_buffer buffer;
    ws.read(buffer);
    const std::string text = beast::buffers_to_string(buffer.data());
    log_line(text);
    // Commands begin {"id":N, (keys in order): the navigation is answered as a page that loaded.
    if (text.find("Page.navigate") != std::string::npos)
      send_text(
          ws, R"({"id":)" + std::to_string(std::stoull(text.substr(6))) + R"(,"result":{"frameId":"FAKE"}})");
    if (text.find("Page.startScreencast") != std::string::npos) break;
  }
  send_text(ws, "not json");
  ws.binary(true);
  ws.write(asio::buffer(std::string("\x01\x02")));
  send_text(ws, R"({"id":2,"result":{}})");
  send_text(ws, R"({"method":"Page.frameNavigated","params":{}})");
  send_text(ws, R"({"method":"Page.screencastFrame","params":{"data":"not base64!","sessionId":7}})");
  if (!read_logged(ws)) return;
  send_text(ws, R"({"method":"Page.screencastFrame","params":{"data":"iVBORw0KGgo=","sessionId":8}})");
  if (!read_logged(ws)) return;
  send_text(ws,
            std::string(R"({"method":"Page.screencastFrame","params":{"data":")") + red_blue_png + R"("}})");
  if (!read_logged(ws)) return;
  if (close_after) {
    ws.close(websocket::close_code::going_away);
    return;
  }
  while (read_logged(ws)) {
  }
}

}  // namespace fake_browser
