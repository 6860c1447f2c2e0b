// BrowserSource::run: waiting for the page target, then the DevTools session over a WebSocket.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "browser/devtools.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/http.hpp"

namespace zelvan::media {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

// The slice of waiting for a message between two looks at the stop flag.
constexpr auto read_slice = std::chrono::milliseconds(300);
constexpr auto discovery_request_limit = std::chrono::milliseconds(1000);
constexpr auto connect_limit = std::chrono::seconds(5);
constexpr std::uint64_t min_message_bytes = 16ull << 20;

// The longest message a screencast of width × height can need: a PNG a little over the raw
// pixels, in Base64, inside the event's JSON. Beast's default (16 MiB) is too small for 2160p.
std::uint64_t message_limit(std::uint32_t width, std::uint32_t height) {
  return std::max(min_message_bytes, std::uint64_t{width} * height * 4 * 2);
}

enum class Discovery { found, stopped, failed };

struct Target {
  Discovery outcome = Discovery::failed;
  std::string address;
};

Target wait_for_target(const BrowserSource& source, std::uint16_t port, const std::atomic<bool>& stop,
                       const BrowserTimings& timings) {
  const auto started = Clock::now();
  HttpClient http(HttpLimits{discovery_request_limit, 10 * 1024 * 1024});
  const std::string list_url = fmt::format("http://127.0.0.1:{}/json/list", port);
  while (true) {
    if (stop.load()) return {Discovery::stopped, {}};
    if (auto body = http.get_text(list_url))
      if (auto address = browser::page_target(*body, port)) return {Discovery::found, std::move(*address)};
    // A browser that has already ended will not answer later.
    if (Clock::now() - started > timings.discovery_limit || source.exited()) return {};
    std::this_thread::sleep_for(timings.poll_interval);
  }
}

// One DevTools connection. Every operation runs the I/O context on the calling thread in
// slices, so a stop is seen while a read waits; a timed-out Beast read would close the stream,
// so the read is never timed out, only waited for.
class Session {
 public:
  Session(const std::atomic<bool>& stop, std::uint64_t max_message) : stop_(stop) {
    ws_.read_message_max(max_message);
    ws_.auto_fragment(false);
  }

  Status connect(const std::string& address, std::uint16_t port) {
    const std::string target = address.substr(fmt::format("ws://127.0.0.1:{}", port).size());
    beast::error_code result;
    bool done = false;
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(connect_limit);
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    stream.async_connect(endpoint, [&](beast::error_code ec) {
      if (ec) {
        result = ec;
        done = true;
        return;
      }
      ws_.async_handshake(fmt::format("127.0.0.1:{}", port), target, [&](beast::error_code handshake) {
        result = handshake;
        done = true;
      });
    });
    if (!wait(done)) return ok_status();
    if (result) return Error(result.message());
    stream.expires_never();
    ws_.set_option(websocket::stream_base::timeout{connect_limit, websocket::stream_base::none(), false});
    return ok_status();
  }

  // Sends one command with the next id. A stop while it waits ends it without an error.
  Status send(std::string_view method, const nlohmann::json& params) {
    const std::string text = browser::command_text(++counter_, method, params);
    ws_.text(true);
    beast::error_code result;
    bool done = false;
    ws_.async_write(asio::buffer(text), [&](beast::error_code ec, std::size_t) {
      result = ec;
      done = true;
    });
    if (!wait(done)) return ok_status();
    if (result) return Error(result.message());
    return ok_status();
  }

  // Waits up to one slice for the next message. Ends with an error text when the read failed;
  // `message` holds a text message, or stays empty.
  std::optional<std::string> read(std::string& message) {
    message.clear();
    if (!reading_) {
      reading_ = true;
      read_done_ = false;
      ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
        read_result_ = ec;
        read_done_ = true;
        reading_ = false;
      });
    }
    run_slice();
    if (!read_done_) return std::nullopt;
    read_done_ = false;
    if (read_result_) return read_result_.message();
    if (ws_.got_text()) message = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    return std::nullopt;
  }

  void close() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void run_slice() {
    io_.restart();
    io_.run_for(read_slice);
  }

  // Runs slices until `done`; false when the stop flag cut the wait short.
  bool wait(const bool& done) {
    while (!done) {
      if (stop_.load()) {
        close();
        return false;
      }
      run_slice();
    }
    return true;
  }

  const std::atomic<bool>& stop_;
  asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_{io_};
  beast::flat_buffer buffer_;
  std::uint64_t counter_ = 0;
  bool reading_ = false;
  bool read_done_ = false;
  beast::error_code read_result_;
};

Status run_session(Session& session, bool transparent, std::uint32_t width, std::uint32_t height,
                   const std::atomic<bool>& stop, const BrowserSource::FrameCallback& on_frame,
                   const std::string& url) {
  for (const auto& command : browser::setup_commands(url, transparent, width, height))
    if (auto sent = session.send(command.method, command.params); !sent) return sent;
  std::string message;
  while (!stop.load()) {
    if (auto failure = session.read(message)) return Error(fmt::format("browser closed: {}", *failure));
    if (message.empty()) continue;
    auto event = browser::screencast_frame(message);
    if (!event) continue;
    // Acknowledged first, so the browser renders the next picture while this one is decoded.
    if (auto sent = session.send("Page.screencastFrameAck", {{"sessionId", event->session_id}}); !sent) return sent;
    if (!event->data) continue;
    if (auto frame = browser::frame_from_image(*event->data, width, height)) on_frame(std::move(*frame));
  }
  return ok_status();
}

}  // namespace

Status BrowserSource::run(const std::string& url, bool transparent, std::uint32_t width, std::uint32_t height,
                          const std::atomic<bool>& stop, const FrameCallback& on_frame, BrowserTimings timings) {
  const auto path = browser::find_browser();
  if (!path) return Error("Google Chrome, Chromium or Microsoft Edge is needed for web page inputs");
  auto port = browser::free_port();
  if (!port) return std::move(port).error();
  auto source = launch(*path, *port, width, height);
  if (!source) return std::move(source).error();

  const Target target = wait_for_target(*source, *port, stop, timings);
  if (target.outcome == Discovery::stopped) return ok_status();
  if (target.outcome == Discovery::failed) return Error("the browser did not start");

  Session session(stop, message_limit(width, height));
  if (auto connected = session.connect(target.address, *port); !connected)
    return std::move(connected).error().context("DevTools connection");
  Status result = run_session(session, transparent, width, height, stop, on_frame, url);
  session.close();
  return result;  // `source` ends the browser on the way out
}

}  // namespace zelvan::media
