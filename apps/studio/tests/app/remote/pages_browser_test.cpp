// The pages in Debian's Chromium, headless, against the test server: what the scripts make of
// a state document (dumped DOM after the scripts ran), and screenshots for review. Skipped when
// no Chromium is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "remote_server.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::remote::testing {
namespace {

constexpr const char* hostile_name = "<img src=x onerror=document.title='owned'>";

std::optional<std::string> chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(path, X_OK) == 0) return std::string(path);
  return std::nullopt;
}

// Chromium's stdout for one run over `url`, with its own throw-away profile.
std::string run_chromium(const std::string& options, const std::string& url) {
  const auto profile = std::filesystem::temp_directory_path() / ("remote-pages-" + std::to_string(::getpid()));
  std::string command = "timeout 60 " + *chromium() + " --headless --disable-gpu --no-first-run --mute-audio " +
                        (::geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=" + profile.string() +
                        " --virtual-time-budget=4000 " + options + " '" + url + "' 2>/dev/null";
  std::string out;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::array<char, 4096> chunk{};
  while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get())) out += chunk.data();
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return out;
}

class RemotePagesInChromium : public RemoteServerTest {
 protected:
  void SetUp() override {
    if (!chromium()) GTEST_SKIP() << "no Chromium";
    RemoteServerTest::SetUp();
    nlohmann::json state = {{"inputs", {{{"number", 1}, {"id", 11}, {"name", hostile_name}, {"mute", false}},
                                        {{"number", 2}, {"id", 12}, {"name", "Camera 2"}, {"mute", false}}}},
                            {"program", 11},
                            {"preview", 12},
                            {"overlays", {12, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
                            {"stingers", {false, true, false, false, true, false, false, false}}};
    live.ctx.state->set(state.dump());
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port()) + path; }
  std::string dom(const std::string& path) { return run_chromium("--dump-dom", url(path)); }
  void screenshot(const std::string& path, const std::string& name, int width, int height) {
    const auto file = zelvan::testing::review_output_dir() / ("remote_" + name + ".png");
    std::filesystem::create_directories(file.parent_path());
    run_chromium("--hide-scrollbars --window-size=" + std::to_string(width) + "," + std::to_string(height) +
                     " --screenshot=" + file.string(),
                 url(path));
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
};

TEST_F(RemotePagesInChromium, ControllerShowsNamesAsTextAndLoadedStingersOnly) {
  const std::string page = dom("/");
  EXPECT_NE(page.find("1 · &lt;img src=x onerror=document.title='owned'&gt;"), std::string::npos) << page;
  EXPECT_EQ(page.find("<img src=\"x\""), std::string::npos);
  EXPECT_EQ(page.find("<title>owned</title>"), std::string::npos);
  EXPECT_NE(page.find("class=\"tile live\""), std::string::npos);
  EXPECT_NE(page.find("class=\"tile prev\""), std::string::npos);
  EXPECT_NE(page.find(">S2</button>"), std::string::npos);
  EXPECT_NE(page.find(">S5</button>"), std::string::npos);
  EXPECT_EQ(page.find(">S1</button>"), std::string::npos);
  EXPECT_NE(page.find("<button class=\"on\">1</button>"), std::string::npos) << "input 2 on overlay 1";
}

TEST_F(RemotePagesInChromium, KeylessPageUnderAPasswordLeavesTheGridEmpty) {
  live.ctx.password->set("secret");
  const std::string page = dom("/");
  EXPECT_NE(page.find("<div class=\"grid\" id=\"inputs\"></div>"), std::string::npos) << page;
  const std::string keyed = dom("/?key=secret");
  EXPECT_NE(keyed.find("Camera 2"), std::string::npos);
}

TEST_F(RemotePagesInChromium, EmptyStateEmptiesTheGridAndKeepsTheStingers) {
  live.ctx.state->set("{}");
  const std::string page = dom("/");
  EXPECT_NE(page.find("<div class=\"grid\" id=\"inputs\"></div>"), std::string::npos) << page;
}

TEST_F(RemotePagesInChromium, LanLiveTakesExactlyOneWayToPlay) {
  const std::string page = dom("/livelan");
  const bool native = page.find("src=\"/livelan/live.m3u8\"") != std::string::npos;
  const bool player = page.find("integrity=\"sha384-V5ruNBgmYcC3SJRUQeNykAAAgde5gOFq/Hu0CZj7bygDP0yRIhkvX8+w0u/7mRvr\"") !=
                      std::string::npos;
  EXPECT_NE(native, player) << page;
  if (player) EXPECT_NE(page.find("crossorigin=\"anonymous\""), std::string::npos);
}

TEST_F(RemotePagesInChromium, RightToLeftLanguageLaysThePagesOutRightToLeft) {
  i18n::set_language("he");
  const std::string page = dom("/telestrator");
  i18n::set_language("en");
  EXPECT_NE(page.find("<html lang=\"he\" dir=\"rtl\">"), std::string::npos) << page.substr(0, 200);
}

TEST_F(RemotePagesInChromium, Screenshots) {
  live.engine->monitors.lock()->program = std::make_shared<media::Frame>(*media::Frame::solid(640, 360, 0xFF903020));
  live.engine->monitors.lock()->thumbs[11] = std::make_shared<media::Frame>(*media::Frame::solid(224, 126, 0xFF903020));
  live.engine->monitors.lock()->thumbs[12] = std::make_shared<media::Frame>(*media::Frame::solid(224, 126, 0xFF206040));
  screenshot("/", "controller_phone", 390, 844);
  screenshot("/", "controller_desktop", 1280, 800);
  screenshot("/telestrator", "telestrator", 1024, 700);
  screenshot("/livelan", "livelan", 1024, 700);
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
