// A stand-in browser for the web-page input tests, installed as "chromium" first on PATH.
// It logs its arguments and every text message it receives (one a line) to
// ZELVAN_FAKE_BROWSER_LOG and behaves as ZELVAN_FAKE_BROWSER_MODE says:
//   exit    ends at once;
//   silent  never opens its debugging port;
//   frames  offers one page target, answers the navigation as a page that loaded, then sends noise, a broken frame and a good 2 × 1 PNG
//           (red, blue) without a session id, and reads until the client goes;
//   close   as frames, then closes the connection after the good frame's acknowledgement.
#include <cstdio>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "fake_browser.hpp"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using fake_browser::log_line;

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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

}  // namespace

void fake_browser::log_line(const std::string& text) {
  std::ofstream log(environment("ZELVAN_FAKE_BROWSER_LOG"), std::ios::app);
  log << text << '\n';
}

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
  if (mode == "exit") {
    // What a browser that will not start says about it, on its error output.
    std::fputs("[0101/000000.000:ERROR:fake_browser.cc(1)] starting up\nfake browser: refusing to start as asked\n", stderr);
    return 1;
  }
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
        fake_browser::run_page(std::move(socket), request, mode == "close");
        if (mode == "close") return 0;
      } else {
        serve_list(socket, request, port);
      }
    } catch (const std::exception& error) {
      std::cerr << "fake browser: " << error.what() << '\n';
    }
  }
}
