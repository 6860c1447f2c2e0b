#pragma once
// A web-page input's DevTools session: the set-up commands, the page's load, then the
// screencast's pictures. Apart from BrowserSource::run, which finds and starts the browser, so
// that neither file compiles both the HTTP client and the JSON library.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "zelvan/base/result.hpp"
#include "zelvan/media/browser.hpp"

namespace zelvan::media::browser {

// The page's view of width × height and the address it shows.
struct SessionPage {
  std::string url;
  bool transparent = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Opens the DevTools WebSocket at `address` (the page target on our `port`), loads the page
// within `load_limit` and hands every screencast picture to `on_frame` until `stop` reads true
// (success) or the connection fails (the error).
Status run_session(const std::string& address, std::uint16_t port, const SessionPage& page,
                   std::chrono::milliseconds load_limit, const std::atomic<bool>& stop,
                   const BrowserSource::FrameCallback& on_frame);

}  // namespace zelvan::media::browser
