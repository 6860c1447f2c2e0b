// The web-page input with the real browser, on pages served on loopback by the test.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <signal.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "browser/processes.hpp"
#include "browser/support.hpp"
#include "titles_input/loopback_server.hpp"

namespace zelvan::media::browser_testing {
namespace {

using namespace std::chrono_literals;
using titles_testing::LoopbackServer;
using titles_testing::Reply;

constexpr const char* system_browser = "/usr/bin/chromium";
constexpr std::uint32_t width = 160;
constexpr std::uint32_t height = 90;

// The background turns from red to blue and back every 400 ms.
constexpr const char* changing_page = R"(<!doctype html><html><body style="margin:0;background:#ff0000">
<script>let red = true; setInterval(() => { red = !red; document.body.style.background = red ? "#ff0000" : "#0000ff"; }, 400);</script>
</body></html>)";

// A green box over the top-left quarter of a page without a background.
constexpr const char* box_page = R"(<!doctype html><html><body style="margin:0;background:transparent">
<div style="position:absolute;left:0;top:0;width:50%;height:50%;background:#00ff00"></div></body></html>)";

// Half-transparent blue over the whole of a page without a background.
constexpr const char* half_transparent_page = R"html(<!doctype html><html><body style="margin:0;background:transparent">
<div style="position:absolute;inset:0;background:rgba(0,0,255,0.5)"></div></body></html>)html";

std::array<int, 4> pixel(const picture::Frame& frame, std::uint32_t x, std::uint32_t y) {
  const auto* p = &frame.data[(std::size_t{y} * frame.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// JPEG moves colours a little.
bool near(const std::array<int, 4>& got, const std::array<int, 4>& want) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[i] - want[i]) > 24) return false;
  return true;
}

class ChromiumTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    if (::access(system_browser, X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
    // The browser refuses to run as root inside its sandbox.
    const auto bin = root() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "chromium") << "#!/bin/sh\nPATH=/usr/bin:/bin exec " << system_browser
                                    << " --no-sandbox \"$@\"\n";
    std::filesystem::permissions(bin / "chromium", std::filesystem::perms::owner_all);
    use_path(bin);
  }

  // Waits for a frame that satisfies `wanted`; when none comes, says what came instead.
  static bool frame_shows(const PageRun& run, const std::function<bool(const picture::Frame&)>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto frame = run.latest(); frame && wanted(*frame)) return true;
      std::this_thread::sleep_for(20ms);
    }
    const auto frame = run.latest();
    if (!frame) {
      ADD_FAILURE() << "no frame came";
      return false;
    }
    std::string seen;
    for (const auto& [x, y] : {std::pair{0u, 0u},
                               {width / 4, height / 4},
                               {width / 2, height / 2},
                               {width * 3 / 4, height * 3 / 4},
                               {width - 1, height - 1}})
      seen += fmt::format(" ({}, {}): {}", x, y, fmt::join(pixel(*frame, x, y), " "));
    ADD_FAILURE() << run.frames() << " frames came, the latest" << seen;
    return false;
  }
};

TEST_F(ChromiumTest, FramesShowThePageAndFollowItsChange) {
  LoopbackServer server(Reply{.body = changing_page, .content_type = "text/html"});
  PageRun run(server.url(), false, width, height);
  const auto shows = [&](std::array<int, 4> colour) {
    return frame_shows(run, [&](const picture::Frame& frame) {
      EXPECT_EQ(frame.width, width);
      EXPECT_EQ(frame.height, height);
      return near(pixel(frame, 0, 0), colour) && near(pixel(frame, width / 2, height / 2), colour) &&
             near(pixel(frame, width - 1, height - 1), colour);
    });
  };
  EXPECT_TRUE(shows({255, 0, 0, 255}));
  EXPECT_TRUE(shows({0, 0, 255, 255}));
  EXPECT_TRUE(shows({255, 0, 0, 255}));

  run.stop();
  const auto result = run.result(5s);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  EXPECT_TRUE(no_children_left());
  EXPECT_TRUE(profile_folders().empty());
}

TEST_F(ChromiumTest, TransparentPagesKeepTheirClearPartsAndAKilledBrowserEndsTheInput) {
  LoopbackServer server(Reply{.body = box_page, .content_type = "text/html"});
  PageRun run(server.url(), true, width, height);
  EXPECT_TRUE(frame_shows(run, [](const picture::Frame& frame) {
    return pixel(frame, width / 4, height / 4) == std::array<int, 4>{0, 255, 0, 255} &&
           pixel(frame, width * 3 / 4, height * 3 / 4)[3] == 0 && pixel(frame, width - 1, 0)[3] == 0 &&
           pixel(frame, 0, height - 1)[3] == 0;
  }));

  // Its crash reporters, which leave the process group, are our children too, and named like it
  // until they exec: the browser is the one that leads its process group.
  std::vector<int> browsers;
  const std::string me = std::to_string(::getpid());
  for (const auto& process : process_stats())
    if (process.fields[1] == me && process.name == "chromium" &&
        process.fields[2] == std::to_string(process.pid))
      browsers.push_back(process.pid);
  ASSERT_EQ(browsers.size(), 1u);
  ::kill(browsers[0], SIGKILL);
  const auto result = run.result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_TRUE(result->error().to_string().starts_with("browser closed: ")) << result->error().to_string();
  EXPECT_TRUE(no_children_left());
  EXPECT_TRUE(profile_folders().empty());
}

TEST_F(ChromiumTest, HalfTransparentPartsKeepTheirFullColour) {
  LoopbackServer server(Reply{.body = half_transparent_page, .content_type = "text/html"});
  PageRun run(server.url(), true, width, height);
  std::array<int, 4> centre{};
  ASSERT_TRUE(frame_shows(run, [&](const picture::Frame& frame) {
    centre = pixel(frame, width / 2, height / 2);
    return std::abs(centre[3] - 128) <= 1;
  }));
  // Frames hold straight alpha: the colour is the page's own, not darkened by its alpha.
  EXPECT_LE(centre[0] + centre[1], 2);
  EXPECT_GE(centre[2], 253) << centre[2];
  EXPECT_EQ(pixel(*run.latest(), 0, 0), centre);
}

// A port that nothing listens on, and a server that takes the connection and never answers.
TEST_F(ChromiumTest, AnAddressThatDoesNotLoadEndsTheInputWithItsError) {
  const auto closed = browser::free_port();
  ASSERT_TRUE(closed);
  LoopbackServer silent(Reply{.body = "never", .delay = std::chrono::hours(1), .content_type = "text/html"});
  // The refused address keeps the default limit: a busy machine may take longer than the
  // silent server's few seconds to say so.
  const struct {
    std::string url;
    std::chrono::milliseconds load_limit;
    std::string error;
  } cases[] = {
      {fmt::format("http://127.0.0.1:{}/", *closed), BrowserTimings{}.load_limit,
       "the page could not be loaded: net::ERR_CONNECTION_REFUSED"},
      {silent.url(), 3s, "the page did not load within 3 s"},
  };
  for (const auto& c : cases) {
    PageRun run(c.url, false, width, height, BrowserTimings{.load_limit = c.load_limit});
    const auto result = run.result(30s);
    ASSERT_TRUE(result) << c.url;
    ASSERT_FALSE(*result) << c.url;
    EXPECT_EQ(result->error().to_string(), c.error);
    EXPECT_TRUE(no_children_left());
    EXPECT_TRUE(profile_folders().empty());
  }
}

TEST_F(ChromiumTest, WithoutItsSandboxSwitchAsRootTheBrowserDidNotStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root is refused";
  use_path("/usr/bin");
  PageRun run("about:blank", false, width, height);
  // Well within the 20 s limit: the wait ends when the browser has gone.
  const auto result = run.result(10s);
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().to_string(),
            "the browser did not start: Chromium does not run as root without its sandbox; run the studio as an "
            "ordinary user");
  EXPECT_TRUE(no_children_left());
  EXPECT_TRUE(profile_folders().empty());
}

}  // namespace
}  // namespace zelvan::media::browser_testing
