#include "browser/devtools_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "browser/devtools.hpp"
#include "zelvan/media/devtools_connection.hpp"

namespace zelvan::media::browser {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t min_message_bytes = 16ull << 20;

// The longest message a screencast of width × height can need: a PNG a little over the raw
// pixels, in Base64, inside the event's JSON. Beast's default (16 MiB) is too small for 2160p.
std::uint64_t message_limit(std::uint32_t width, std::uint32_t height) {
  return std::max(min_message_bytes, std::uint64_t{width} * height * 4 * 2);
}

// Commands with ids counted from 1, over one DevTools connection.
class Session {
 public:
  Session(const std::atomic<bool>& stop, std::uint64_t max_message) : connection_(stop, max_message) {}

  Status connect(const std::string& address, std::uint16_t port) { return connection_.connect(address, port); }
  Status send(std::string_view method, const nlohmann::json& params) {
    return connection_.send(command_text(++counter_, method, params));
  }
  // The id of the command sent last.
  std::uint64_t last_id() const { return counter_; }
  std::optional<std::string> read(std::string& message) { return connection_.read(message); }
  void close() { connection_.close(); }

 private:
  DevToolsConnection connection_;
  std::uint64_t counter_ = 0;
};

std::string seconds_text(std::chrono::milliseconds limit) {
  return fmt::format("{:g} s", std::chrono::duration<double>(limit).count());
}

Status run_commands(Session& session, const SessionPage& page, std::chrono::milliseconds load_limit,
                    const std::atomic<bool>& stop, const BrowserSource::FrameCallback& on_frame) {
  std::optional<std::uint64_t> navigation;  // the id of Page.navigate while its reply is awaited
  for (const auto& command : setup_commands(page.url, page.transparent, page.width, page.height)) {
    if (auto sent = session.send(command.method, command.params); !sent) return sent;
    if (command.method == "Page.navigate") navigation = session.last_id();
  }
  // The reply comes once the page's server has answered, or with the reason it could not be reached.
  const auto load_deadline = Clock::now() + load_limit;
  std::string message;
  while (!stop.load()) {
    if (auto failure = session.read(message)) return Error(fmt::format("browser closed: {}", *failure));
    if (navigation) {
      if (auto reply = message.empty() ? std::nullopt : navigation_reply(message, *navigation)) {
        if (reply->error) return Error(*reply->error).context("the page could not be loaded");
        navigation.reset();
        // The page may have come in a view of its own that did not keep the clear background
        // (seen as an opaque white page); asked again, the browser repaints it clear.
        if (page.transparent) {
          const auto clear = clear_background_command();
          if (auto sent = session.send(clear.method, clear.params); !sent) return sent;
        }
      } else if (Clock::now() > load_deadline) {
        return Error(fmt::format("the page did not load within {}", seconds_text(load_limit)));
      }
    }
    if (message.empty()) continue;
    auto event = screencast_frame(message);
    if (!event) continue;
    // Acknowledged first, so the browser renders the next picture while this one is decoded.
    if (auto sent = session.send("Page.screencastFrameAck", {{"sessionId", event->session_id}}); !sent) return sent;
    if (!event->data) continue;
    if (auto frame = frame_from_image(*event->data, page.width, page.height)) on_frame(std::move(*frame));
  }
  return ok_status();
}

}  // namespace

Status run_session(const std::string& address, std::uint16_t port, const SessionPage& page,
                   std::chrono::milliseconds load_limit, const std::atomic<bool>& stop,
                   const BrowserSource::FrameCallback& on_frame) {
  Session session(stop, message_limit(page.width, page.height));
  if (auto connected = session.connect(address, port); !connected)
    return std::move(connected).error().context("DevTools connection");
  Status result = run_commands(session, page, load_limit, stop, on_frame);
  session.close();
  return result;
}

}  // namespace zelvan::media::browser
