// The pages in Debian's Chromium, driven over DevTools, against the server over a running
// engine: what the scripts make of the state, what clicks and strokes send, how the pages
// behave without the key and when the player script is tampered with, and screenshots for
// review. Skipped when no Chromium is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/remote/pages.hpp"
#include "devtools_page.hpp"
#include "engine_server.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::remote::testing {
namespace {

using A = Action;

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
constexpr const char* all_answered = "Promise.all(window.__pending).then(() => true)";

// Whether the browser says it plays HLS itself, fixed so both branches of the viewer are seen.
std::string native_hls(bool on) {
  return std::string("HTMLMediaElement.prototype.canPlayType = function (t) { return t === "
                     "'application/vnd.apple.mpegurl' ? '") +
         (on ? "maybe" : "") + "' : ''; };";
}

// "window.tampered = true; window.Hls = function () {}; Hls.isSupported = () => true;"
constexpr const char* tampered_player =
    "d2luZG93LnRhbXBlcmVkID0gdHJ1ZTsgd2luZG93LkhscyA9IGZ1bmN0aW9uICgpIHt9OyBIbHMuaXNTdXBwb3J0ZWQgPSAoKSA9PiB0cnVlOw==";

std::string method_of(const Json& event) { return event.value("method", ""); }

class PagesInChromium : public EngineServerTest {
 protected:
  void SetUp() override {
    chromium = Chromium::shared();
    if (!chromium) GTEST_SKIP() << "no Chromium";
    EngineServerTest::SetUp();
    page.emplace(*chromium);
    page->before_scripts(track_requests);
  }

  // Waits until every request the page made so far has its answer.
  void settle() { ASSERT_EQ(page->evaluate(all_answered), Json(true)); }
  std::vector<Action> queued() { return live.ctx.actions->drain(); }
  bool tiles_shown() { return page->wait_until("document.querySelectorAll('#inputs .tile').length === 2"); }
  Json texts(const std::string& selector) {
    return page->evaluate("[...document.querySelectorAll(" + Json(selector).dump() + ")].map((e) => e.textContent)");
  }
  // A point of the drawing canvas, as fractions of its box.
  std::pair<double, double> on_canvas(double fx, double fy) {
    const Json box = page->evaluate("(() => { const r = document.getElementById('c').getBoundingClientRect();"
                                    " return [r.left, r.top, r.width, r.height]; })()");
    return {box[0].get<double>() + fx * box[2].get<double>(), box[1].get<double>() + fy * box[3].get<double>()};
  }
  void mouse_stroke(const std::vector<std::pair<double, double>>& fractions, bool lift = true) {
    for (std::size_t i = 0; i < fractions.size(); ++i) {
      const auto [x, y] = on_canvas(fractions[i].first, fractions[i].second);
      page->mouse(i == 0 ? "mousePressed" : "mouseMoved", x, y);
    }
    if (!lift) return;
    const auto [x, y] = on_canvas(fractions.back().first, fractions.back().second);
    page->mouse("mouseReleased", x, y);
  }
  void touch_stroke(const std::vector<std::pair<double, double>>& fractions) {
    for (std::size_t i = 0; i < fractions.size(); ++i) {
      const auto [x, y] = on_canvas(fractions[i].first, fractions[i].second);
      page->call("Input.dispatchTouchEvent",
                 {{"type", i == 0 ? "touchStart" : "touchMove"}, {"touchPoints", Json::array({{{"x", x}, {"y", y}}})}});
    }
    page->call("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}});
  }
  bool requested(const std::string& prefix) const {
    for (const Json& event : page->channel().events())
      if (method_of(event) == "Network.requestWillBeSent" &&
          event["params"]["request"].value("url", "").starts_with(prefix))
        return true;
    return false;
  }
  void screenshot(const std::string& name) {
    const auto file = zelvan::testing::review_output_dir() / ("remote_" + name + ".png");
    page->screenshot(file);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }

  Chromium* chromium = nullptr;
  std::optional<DevToolsPage> page;
};

TEST_F(PagesInChromium, ControllerShowsNamesAsTextAndItsButtonsQueueActions) {
  Json state = Json::parse(live.ctx.state->get());
  state["overlays"][0] = live.second;
  live.ctx.state->set(state.dump());
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  EXPECT_EQ(texts("#inputs .n"), Json({std::string("1 · ") + hostile_name, "2 · Camera 2"}));
  EXPECT_EQ(page->evaluate("document.images.length"), Json(3)) << "the program and the two tiles only";
  EXPECT_EQ(page->evaluate("[window.owned === undefined, document.title.includes('owned')]"), Json({true, false}));
  EXPECT_EQ(page->evaluate("[...document.querySelectorAll('#inputs .tile')].map((t) => t.className)"),
            Json({"tile live", "tile prev"}));
  EXPECT_EQ(texts("#stingers button"), Json({"S2", "S5"}));
  EXPECT_EQ(texts("#inputs button.on"), Json({"1"}));
  EXPECT_EQ(texts("#inputs .tile:nth-child(2) button.on"), Json({"1"})) << "input 2 on overlay 1";

  settle();
  queued();  // nothing the page sends by itself is an action, but start from an empty queue
  page->click("#cut");
  settle();
  page->click("#inputs .tile:nth-child(2) .row button:nth-child(1)");
  settle();
  page->click("#stingers button:nth-child(2)");
  settle();
  EXPECT_EQ(queued(), (std::vector<Action>{A::Cut{}, A::Preview{2}, A::Stinger{5}}));
  EXPECT_TRUE(page->page_errors().empty()) << page->page_errors().front().dump();
}

TEST_F(PagesInChromium, EmptyStateEmptiesTheGridAndKeepsTheStingers) {
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  live.ctx.state->set("{}");
  EXPECT_TRUE(page->wait_until("document.getElementById('inputs').childElementCount === 0"));
  EXPECT_EQ(texts("#stingers button"), Json({"S2", "S5"}));
  EXPECT_TRUE(page->page_errors().empty());
}

TEST_F(PagesInChromium, KeylessPageUnderAPasswordGets401sAndRaisesNoError) {
  live.ctx.password->set("secret");
  page->open(url("/"));
  // The first refresh and the next one, a second later.
  int refused_states = 0;
  const auto refused = [&](const Json& event, const char* path) {
    return method_of(event) == "Network.responseReceived" && event["params"]["response"].value("status", 0) == 401 &&
           event["params"]["response"].value("url", "").find(path) != std::string::npos;
  };
  ASSERT_TRUE(page->channel().wait_event([&](const Json& e) { return refused(e, "/api/state") && ++refused_states == 2; }));
  ASSERT_TRUE(page->channel().wait_event([&](const Json& e) { return refused(e, "/snapshot/program.jpg"); }));
  settle();
  EXPECT_EQ(page->evaluate("document.getElementById('inputs').childElementCount"), Json(0));
  EXPECT_TRUE(page->page_errors().empty()) << page->page_errors().front().dump();
  for (const Json& event : page->channel().events())
    if (method_of(event) == "Log.entryAdded") {
      EXPECT_EQ(event["params"]["entry"].value("source", ""), "network") << event;
    }

  page->open(url("/?key=secret"));
  EXPECT_TRUE(tiles_shown());
}

TEST_F(PagesInChromium, TelestratorStrokesArriveOnceAndClearEmptiesTheList) {
  page->set_viewport(1024, 700, false);
  page->open(url("/telestrator"));
  page->click("[data-colour='#22b45a']");
  page->click("[data-width='0.024']");
  mouse_stroke({{0.2, 0.3}, {0.4, 0.5}, {0.6, 0.4}});
  settle();
  page->click("[data-colour='#ffffff']");
  page->click("[data-width='0.006']");
  touch_stroke({{0.7, 0.7}, {0.8, 0.6}, {0.9, 0.9}});
  settle();

  const auto strokes = live.engine->strokes();
  ASSERT_EQ(strokes.size(), 2u);
  const std::vector<std::pair<double, double>> mouse_points = {{0.2, 0.3}, {0.4, 0.5}, {0.6, 0.4}};
  const std::vector<std::pair<double, double>> touch_points = {{0.7, 0.7}, {0.8, 0.6}, {0.9, 0.9}};
  for (const auto& [stroke, expected] : {std::pair{strokes[0], mouse_points}, std::pair{strokes[1], touch_points}}) {
    ASSERT_EQ(stroke.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(stroke.points[i].first, expected[i].first, 0.01);
      EXPECT_NEAR(stroke.points[i].second, expected[i].second, 0.01);
    }
  }
  EXPECT_EQ(strokes[0].color, (std::array<std::uint8_t, 4>{0x22, 0xb4, 0x5a, 0xFF}));
  EXPECT_FLOAT_EQ(strokes[0].width, 0.024f);
  EXPECT_EQ(strokes[1].color, (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FLOAT_EQ(strokes[1].width, 0.006f);

  page->click("#clear");
  settle();
  EXPECT_TRUE(live.engine->strokes().empty());
  EXPECT_TRUE(page->page_errors().empty());
}

TEST_F(PagesInChromium, LanLiveWithNativeHlsLoadsNoScript) {
  page->before_scripts(native_hls(true));
  page->open(url("/livelan"));
  EXPECT_EQ(page->evaluate("document.querySelectorAll('script[src]').length"), Json(0));
  EXPECT_EQ(page->evaluate("document.getElementById('v').src"), Json(url("/livelan/live.m3u8")));
  EXPECT_FALSE(requested("https://"));
  EXPECT_TRUE(page->page_errors().empty());
}

TEST_F(PagesInChromium, LanLivePlayerIsPinnedAndATamperedCopyIsRefused) {
  page->before_scripts(native_hls(false));
  page->call("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", std::string(hls_player_url)}}})}});
  page->navigate(url("/livelan"));
  const auto paused =
      page->channel().wait_event([](const Json& event) { return method_of(event) == "Fetch.requestPaused"; });
  ASSERT_TRUE(paused);
  EXPECT_EQ((*paused)["params"]["request"].value("url", ""), hls_player_url);
  page->call("Fetch.fulfillRequest",
             {{"requestId", (*paused)["params"]["requestId"]},
              {"responseCode", 200},
              {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", "text/javascript"}},
                                               {{"name", "Access-Control-Allow-Origin"}, {"value", "*"}}})},
              {"body", tampered_player}});
  ASSERT_TRUE(page->wait_until("window.__scriptFailed === true"));
  EXPECT_TRUE(page->channel().wait_event([](const Json& event) {
    return method_of(event) == "Log.entryAdded" &&
           event["params"]["entry"].value("text", "").find("'integrity' attribute") != std::string::npos;
  })) << "refused for its digest";
  EXPECT_EQ(page->evaluate("(() => { const s = document.querySelector('head script[src]');"
                           " return [s.src, s.integrity, s.crossOrigin]; })()"),
            Json({hls_player_url, "sha384-V5ruNBgmYcC3SJRUQeNykAAAgde5gOFq/Hu0CZj7bygDP0yRIhkvX8+w0u/7mRvr", "anonymous"}));
  EXPECT_EQ(page->evaluate("[window.tampered, window.Hls].every((v) => v === undefined)"), Json(true));
  EXPECT_TRUE(page->page_errors().empty()) << page->page_errors().front().dump();
}

TEST_F(PagesInChromium, RightToLeftLanguageLaysThePagesOutRightToLeft) {
  struct Hebrew {
    Hebrew() { i18n::set_language("he"); }
    ~Hebrew() { i18n::set_language("en"); }
  };
  {
    Hebrew hebrew;
    page->open(url("/telestrator"));
  }
  EXPECT_EQ(page->evaluate("[document.documentElement.lang, document.documentElement.dir,"
                           " getComputedStyle(document.body).direction]"),
            Json({"he", "rtl", "rtl"}));
}

TEST_F(PagesInChromium, Screenshots) {
  const char* pictures_shown = "[...document.images].every((i) => i.complete && i.naturalWidth > 0)";
  page->set_viewport(390, 844, true);
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  ASSERT_TRUE(page->wait_until(pictures_shown));
  screenshot("controller_phone");

  page->set_viewport(1280, 1100, false);
  page->open(url("/"));
  ASSERT_TRUE(tiles_shown());
  ASSERT_TRUE(page->wait_until(pictures_shown));
  screenshot("controller_desktop");

  // One stroke the mixer has drawn into the program picture, and one still being drawn.
  page->set_viewport(1024, 700, false);
  page->open(url("/telestrator"));
  mouse_stroke({{0.1, 0.2}, {0.3, 0.5}, {0.5, 0.3}, {0.7, 0.6}});
  settle();
  ASSERT_TRUE(page->wait_until("(() => { const p = document.getElementById('pgm'); window.__seen = window.__seen || [];"
                               " if (!window.__seen.includes(p.src)) window.__seen.push(p.src);"
                               " return window.__seen.length >= 3; })()"));
  page->click("[data-colour='#f0a020']");
  mouse_stroke({{0.2, 0.8}, {0.5, 0.7}, {0.8, 0.85}}, false);
  screenshot("telestrator");
  page->mouse("mouseReleased", 0, 0);

  page->open(url("/livelan"));
  screenshot("livelan");
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
