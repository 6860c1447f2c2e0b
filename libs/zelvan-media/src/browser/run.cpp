// BrowserSource::run: waiting for the page target, then the DevTools session over a WebSocket.
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "browser/devtools.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/devtools_connection.hpp"
#include "zelvan/media/http.hpp"

namespace zelvan::media {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto discovery_request_limit = std::chrono::milliseconds(1000);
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

// Commands with ids counted from 1, over one DevTools connection.
class Session {
 public:
  Session(const std::atomic<bool>& stop, std::uint64_t max_message) : connection_(stop, max_message) {}

  Status connect(const std::string& address, std::uint16_t port) { return connection_.connect(address, port); }
  Status send(std::string_view method, const nlohmann::json& params) {
    return connection_.send(browser::command_text(++counter_, method, params));
  }
  // The id of the command sent last.
  std::uint64_t last_id() const { return counter_; }
  std::optional<std::string> read(std::string& message) { return connection_.read(message); }
  void close() { connection_.close(); }

 private:
  browser::DevToolsConnection connection_;
  std::uint64_t counter_ = 0;
};

std::string seconds_text(std::chrono::milliseconds limit) {
  return fmt::format("{:g} s", std::chrono::duration<double>(limit).count());
}

Status run_session(Session& session, bool transparent, std::uint32_t width, std::uint32_t height,
                   const std::atomic<bool>& stop, const BrowserSource::FrameCallback& on_frame,
                   const std::string& url, std::chrono::milliseconds load_limit) {
  std::optional<std::uint64_t> navigation;  // the id of Page.navigate while its reply is awaited
  for (const auto& command : browser::setup_commands(url, transparent, width, height)) {
    if (auto sent = session.send(command.method, command.params); !sent) return sent;
    if (command.method == "Page.navigate") navigation = session.last_id();
  }
  // The reply comes once the page's server has answered, or with the reason it could not be reached.
  const auto load_deadline = Clock::now() + load_limit;
  std::string message;
  while (!stop.load()) {
    if (auto failure = session.read(message)) return Error(fmt::format("browser closed: {}", *failure));
    if (navigation) {
      if (auto reply = message.empty() ? std::nullopt : browser::navigation_reply(message, *navigation)) {
        if (reply->error) return Error(*reply->error).context("the page could not be loaded");
        navigation.reset();
        // The page may have come in a view of its own that did not keep the clear background
        // (seen as an opaque white page); asked again, the browser repaints it clear.
        if (transparent) {
          const auto clear = browser::clear_background_command();
          if (auto sent = session.send(clear.method, clear.params); !sent) return sent;
        }
      } else if (Clock::now() > load_deadline) {
        return Error(fmt::format("the page did not load within {}", seconds_text(load_limit)));
      }
    }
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
  if (browser::script_address(url)) return Error("javascript: addresses are not web pages");
  const auto path = browser::find_browser();
  if (!path) return Error("Google Chrome, Chromium or Microsoft Edge is needed for web page inputs");
  auto port = browser::free_port();
  if (!port) return std::move(port).error();
  auto source = launch(*path, *port, width, height);
  if (!source) return std::move(source).error();

  const Target target = wait_for_target(*source, *port, stop, timings);
  if (target.outcome == Discovery::stopped) return ok_status();
  if (target.outcome == Discovery::failed) return Error(source->start_failure());

  Session session(stop, message_limit(width, height));
  if (auto connected = session.connect(target.address, *port); !connected)
    return std::move(connected).error().context("DevTools connection");
  Status result = run_session(session, transparent, width, height, stop, on_frame, url, timings.load_limit);
  session.close();
  return result;  // `source` ends the browser on the way out
}

}  // namespace zelvan::media
