// The LAN-live page in Chromium: how the viewer plays with the player the server serves and
// refuses a tampered copy.
#include <gtest/gtest.h>

#include <string>

#include "app/remote/hls_player.hpp"
#include "pages_in_chromium.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Whether the browser says it plays HLS itself, fixed so both branches of the viewer are seen.
std::string native_hls(bool on) {
  return std::string("HTMLMediaElement.prototype.canPlayType = function (t) { return t === "
                     "'application/vnd.apple.mpegurl' ? '") +
         (on ? "maybe" : "") + "' : ''; };";
}

// "window.tampered = true; window.Hls = function () {}; Hls.isSupported = () => true;"
constexpr const char* tampered_player =
    "d2luZG93LnRhbXBlcmVkID0gdHJ1ZTsgd2luZG93LkhscyA9IGZ1bmN0aW9uICgpIHt9OyBIbHMuaXNTdXBwb3J0ZWQgPSAoKSA9PiB0cnVlOw==";

TEST_F(PagesInChromium, LanLiveWithNativeHlsLoadsNoScript) {
  page->before_scripts(native_hls(true));
  page->open(url("/livelan"));
  EXPECT_EQ(page->evaluate("document.querySelectorAll('script[src]').length"), Json(0));
  EXPECT_EQ(page->evaluate("document.getElementById('v').src"), Json(url("/livelan/live.m3u8")));
  EXPECT_FALSE(requested("https://"));
  EXPECT_TRUE(page->page_errors().empty());
}

// With no way out of the machine but to the studio, the viewer loads the studio's own player and
// plays the LAN-live playlist with it.
TEST_F(PagesInChromium, LanLivePlaysWithThePlayerTheStudioServes) {
  page->before_scripts(native_hls(false));
  page->open(url("/livelan"));
  ASSERT_TRUE(page->wait_until("window.Hls !== undefined")) << "the player loaded";
  EXPECT_TRUE(page->wait_until("document.getElementById('v').readyState >= 2")) << "the video has a picture";
  EXPECT_TRUE(requested(url(hls_player_path)));
  EXPECT_FALSE(requested("https://"));
  EXPECT_TRUE(page->page_errors().empty()) << dump_json(page->page_errors().front());
}

TEST_F(PagesInChromium, LanLivePlayerIsPinnedAndATamperedCopyIsRefused) {
  const std::string player = url(hls_player_path);
  page->before_scripts(native_hls(false));
  page->call("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", player}}})}});
  page->navigate(url("/livelan"));
  const auto paused =
      page->channel().wait_event([](const Json& event) { return method_of(event) == "Fetch.requestPaused"; });
  ASSERT_TRUE(paused);
  EXPECT_EQ((*paused)["params"]["request"].value("url", ""), player);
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
            Json({player, "sha384-V5ruNBgmYcC3SJRUQeNykAAAgde5gOFq/Hu0CZj7bygDP0yRIhkvX8+w0u/7mRvr", "anonymous"}));
  EXPECT_EQ(page->evaluate("[window.tampered, window.Hls].every((v) => v === undefined)"), Json(true));
  EXPECT_TRUE(page->page_errors().empty()) << dump_json(page->page_errors().front());
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
