// A stand-in browser for the web-page input tests, installed as "chromium" first on PATH.
// It logs its arguments and every text message it receives (one a line) to
// ZELVAN_FAKE_BROWSER_LOG and behaves as ZELVAN_FAKE_BROWSER_MODE says:
//   exit    ends at once;
//   silent  never opens its debugging port;
//   frames  offers one page target, answers the navigation as a page that loaded, then sends noise, a broken frame and a good 2 × 1 PNG
//           (red, blue) without a session id, and reads until the client goes;
//   close   as frames, then closes the connection after the good frame's acknowledgement.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

constexpr const char* red_blue_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void log_line(const std::string& text) {
  std::ofstream log(environment("ZELVAN_FAKE_BROWSER_LOG"), std::ios::app);
  log << text << '\n';
}

void serve_list(asio::ip::tcp::socket& socket, const http::request<http::string_body>& request, int port) {
  http::response<http::string_body> reply{http::status::ok, request.version()};
  reply.set(http::field::content_type, "application/json");
  reply.body() = R"([{"type":"background_page","webSocketDebuggerUrl":"ws://127.0.0.1:1/none"},)"
                 R"({"type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:)" +
                 std::to_string(port) + R"(/devtools/page/FAKE"}])";
  reply.prepare_payload();
  http::write(socket, reply);
}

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

void run_page(asio::ip::tcp::socket socket, const http::request<http::string_body>& request, bool close_after) {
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
      send_text(ws, R"({"id":)" + std::to_string(std::stoull(text.substr(6))) + R"(,"result":{"frameId":"FAKE"}})");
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
  send_text(ws, std::string(R"({"method":"Page.screencastFrame","params":{"data":")") + red_blue_png + R"("}})");
  if (!read_logged(ws)) return;
  if (close_after) {
    ws.close(websocket::close_code::going_away);
    return;
  }
  while (read_logged(ws)) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string args;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    args += (i > 1 ? " " : "") + arg;
    if (arg.starts_with("--remote-debugging-port=")) port = std::stoi(arg.substr(24));
  }
  log_line(args);
  const std::string mode = environment("ZELVAN_FAKE_BROWSER_MODE");
  if (mode == "exit") return 0;
  if (mode == "silent") {
    while (true) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  while (true) {
    asio::ip::tcp::socket socket(io);
    acceptor.accept(socket);
    try {
      beast::flat_buffer buffer;
      http::request<http::string_body> request;
      http::read(socket, buffer, request);
      if (websocket::is_upgrade(request)) {
        run_page(std::move(socket), request, mode == "close");
        if (mode == "close") return 0;
      } else {
        serve_list(socket, request, port);
      }
    } catch (const std::exception& error) {
      std::cerr << "fake browser: " << error.what() << '\n';
    }
  }
}
