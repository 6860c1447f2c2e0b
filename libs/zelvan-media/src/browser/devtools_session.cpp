#include "browser/devtools_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "browser/devtools_frame.hpp"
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

std::string seconds_text(std::chrono::milliseconds limit) {
  return fmt::format("{:g} s", std::chrono::duration<double>(limit).count());
}

// Sends the set-up commands, waits for the page's load, then hands on the screencast's pictures.
Status run_commands(DevToolsConnection& connection, const SessionPage& page,
                    std::chrono::milliseconds load_limit, const std::atomic<bool>& stop,
                    const BrowserSource::FrameCallback& on_frame) {
  Protocol protocol;
  for (const auto& command : protocol.setup(page))
    if (auto sent = connection.send(command); !sent) return sent;
  bool loading = true;  // while the navigation's reply is awaited
  // The reply comes once the page's server has answered, or with the reason it could not be reached.
  const auto load_deadline = Clock::now() + load_limit;
  std::string message;
  while (!stop.load()) {
    if (auto failure = connection.read(message)) return Error(fmt::format("browser closed: {}", *failure));
    if (loading) {
      if (auto reply = message.empty() ? std::nullopt : protocol.navigation_reply(message)) {
        if (reply->error) return Error(*reply->error).context("the page could not be loaded");
        loading = false;
        // The page may have come in a view of its own that did not keep the clear background
        // (seen as an opaque white page); asked again, the browser repaints it clear.
        if (page.transparent)
          if (auto sent = connection.send(protocol.clear_background()); !sent) return sent;
      } else if (Clock::now() > load_deadline) {
        return Error(fmt::format("the page did not load within {}", seconds_text(load_limit)));
      }
    }
    if (message.empty()) continue;
    auto picture = protocol.picture(message);
    if (!picture) continue;
    // Acknowledged first, so the browser renders the next picture while this one is decoded.
    if (auto sent = connection.send(picture->acknowledgement); !sent) return sent;
    if (!picture->data) continue;
    if (auto frame = frame_from_image(*picture->data, page.width, page.height)) on_frame(std::move(*frame));
  }
  return ok_status();
}

}  // namespace

Status run_session(const std::string& address, std::uint16_t port, const SessionPage& page,
                   std::chrono::milliseconds load_limit, const std::atomic<bool>& stop,
                   const BrowserSource::FrameCallback& on_frame) {
  DevToolsConnection connection(stop, message_limit(page.width, page.height));
  if (auto connected = connection.connect(address, port); !connected)
    return std::move(connected).error().context("DevTools connection");
  Status result = run_commands(connection, page, load_limit, stop, on_frame);
  connection.close();
  return result;
}

}  // namespace zelvan::media::browser
