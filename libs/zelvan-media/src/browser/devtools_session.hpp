#pragma once
// A web-page input's DevTools session: the set-up commands, the page's load, then the
// screencast's pictures. Apart from BrowserSource::run, which finds and starts the browser, and
// from the JSON of the messages (Protocol), so that each file compiles in a few seconds.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "browser/devtools_protocol.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/browser.hpp"

namespace zelvan::media::browser {

// Opens the DevTools WebSocket at `address` (the page target on our `port`), loads the page
// within `load_limit` and hands every screencast picture to `on_frame` until `stop` reads true
// (success) or the connection fails (the error).
Status run_session(const std::string& address, std::uint16_t port, const SessionPage& page,
                   std::chrono::milliseconds load_limit, const std::atomic<bool>& stop,
                   const BrowserSource::FrameCallback& on_frame);

}  // namespace zelvan::media::browser
