/*
 * Turns what a test wants done on a page into DevTools calls and scripts run in the page. `SetUp`
 * injects a script that records each `fetch`, and `settle` later waits on that record, so a test
 * can look at the engine after the page's requests have been answered. Strokes are given as
 * fractions of the canvas, which `on_canvas` converts to viewport coordinates before the input
 * events are sent. `requested` and `method_of` read the events the browser reported.
 */
#include "pages_in_chromium.hpp"

#include <filesystem>

#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Keeps every request the page makes, so a test can wait until all have been answered.
constexpr const char* track_requests = R"js(
window.__pending = [];
const fetchOriginal = window.fetch;
window.fetch = function (...args) {
  const p = fetchOriginal.apply(this, args);
  window.__pending.push(p.catch(() => {}));
  return p;
};
document.addEventListener("error", (e) => { if (e.target.tagName === "SCRIPT") window.__scriptFailed = true; }, true);
)js";
// The list is read when this runs, so later requests are not waited for. Failed requests count as
// answered, because each recorded promise has its rejection caught.
constexpr const char* all_answered = "Promise.all(window.__pending).then(() => true)";

}  // namespace

std::string method_of(const Json& event) { return event.value("method", ""); }

// The skip returns before the server and page are set up, leaving `page` empty. The tracking
// script has to be registered before a test opens a page, or that page's first requests would go
// unrecorded.
void PagesInChromium::SetUp() {
  chromium = shared_chromium();
  if (!chromium) GTEST_SKIP() << "no Chromium";
  EngineServerTest::SetUp();
  page.emplace(*chromium);
  page->before_scripts(track_requests);
}

// A failed assertion here returns from `settle` only; the calling test is marked as failed but
// carries on.
void PagesInChromium::settle() { ASSERT_EQ(page->evaluate(all_answered), Json(true)); }

bool PagesInChromium::tiles_shown() {
  return page->wait_until("document.querySelectorAll('#inputs .tile').length === 2");
}

// Dumping the selector as JSON makes it a quoted and escaped script string, so selectors that
// contain quotes work.
Json PagesInChromium::texts(const std::string& selector) {
  return page->evaluate("[...document.querySelectorAll(" + Json(selector).dump() +
                        ")].map((e) => e.textContent)");
}

// The box is measured at each call, so it follows the current viewport and layout. With a left
// edge of 100 and a width of 800, an `fx` of 0.25 gives x = 300.
std::pair<double, double> PagesInChromium::on_canvas(double fx, double fy) {
  const Json box = page->evaluate(
      "(() => { const r = document.getElementById('c').getBoundingClientRect();"
      " return [r.left, r.top, r.width, r.height]; })()");
  return {box[0].get<double>() + fx * box[2].get<double>(), box[1].get<double>() + fy * box[3].get<double>()};
}

// The first point presses the button and the rest move it; the release repeats the last point, so
// `fractions` must not be empty when `lift` is true.
void PagesInChromium::mouse_stroke(const std::vector<std::pair<double, double>>& fractions, bool lift) {
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const auto [x, y] = on_canvas(fractions[i].first, fractions[i].second);
    page->mouse(i == 0 ? "mousePressed" : "mouseMoved", x, y);
  }
  if (!lift) return;
  const auto [x, y] = on_canvas(fractions.back().first, fractions.back().second);
  page->mouse("mouseReleased", x, y);
}

void PagesInChromium::touch_stroke(const std::vector<std::pair<double, double>>& fractions) {
  for (std::size_t i = 0; i < fractions.size(); ++i) {
    const auto [x, y] = on_canvas(fractions[i].first, fractions[i].second);
    page->call("Input.dispatchTouchEvent", {{"type", i == 0 ? "touchStart" : "touchMove"},
                                            {"touchPoints", Json::array({{{"x", x}, {"y", y}}})}});
  }
  // The end of a touch carries an empty list of points, since no finger is left on the screen.
  page->call("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}});
}

bool PagesInChromium::requested(const std::string& prefix) const {
  for (const Json& event : page->channel().events())
    if (method_of(event) == "Network.requestWillBeSent" &&
        event["params"]["request"].value("url", "").starts_with(prefix))
      return true;
  return false;
}

void PagesInChromium::screenshot(const std::string& name) {
  const auto file = zelvan::testing::review_output_dir() / ("remote_" + name + ".png");
  page->screenshot(file);
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace zelvan::studio::remote::testing
