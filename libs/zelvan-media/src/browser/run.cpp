// BrowserSource::run: starting the browser and waiting for its page target; the DevTools session
// that follows is in devtools_session.cpp.
#include <fmt/format.h>

#include <thread>

#include "browser/devtools_session.hpp"
#include "browser/discovery.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/http.hpp"

namespace zelvan::media {
namespace {

using Clock = std::chrono::steady_clock;

// Limits one request, so that a browser slow to answer cannot keep the loop from looking at `stop`
// and its own deadline.
constexpr auto discovery_request_limit = std::chrono::milliseconds(1000);

enum class Discovery { found, stopped, failed };

// The default outcome is failure, which is what an empty `{}` returns.
struct Target {
  Discovery outcome = Discovery::failed;
  std::string address;
};

// Asks for the target list again and again until it names a page on our port. A refused request
// and a list without such a page are treated alike: both are tried again after the poll interval.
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

}  // namespace

Status BrowserSource::run(const std::string& url, bool transparent, std::uint32_t width, std::uint32_t height,
                          const std::atomic<bool>& stop, const FrameCallback& on_frame,
                          BrowserTimings timings) {
  if (browser::script_address(url)) return Error("javascript: addresses are not web pages");
  const auto path = browser::find_browser();
  if (!path) return Error("Google Chrome, Chromium or Microsoft Edge is needed for web page inputs");
  // Chosen before the launch, because the browser's command line, the list's address and the check
  // of the page's address all need the same port.
  auto port = browser::free_port();
  if (!port) return std::move(port).error();
  auto source = launch(*path, *port, width, height);
  if (!source) return std::move(source).error();

  const Target target = wait_for_target(*source, *port, stop, timings);
  // A stop during the wait is a normal end, not a failed start.
  if (target.outcome == Discovery::stopped) return ok_status();
  // The reason is read while `source` lives, since its destructor removes the profile and the log
  // in it.
  if (target.outcome == Discovery::failed) return Error(source->start_failure());

  // `source` ends the browser on the way out.
  return browser::run_session(target.address, *port, {url, transparent, width, height}, timings.load_limit,
                              stop, on_frame);
}

}  // namespace zelvan::media
