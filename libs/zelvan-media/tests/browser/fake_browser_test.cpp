// The web-page input against a scripted stand-in browser: exact DevTools traffic, broken data,
// a closing socket and browsers that never answer.
#include <gtest/gtest.h>

#include <fstream>

#include <signal.h>
#include <unistd.h>

#include "browser/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media::browser_testing {
namespace {

using namespace std::chrono_literals;

// Runs the input against the scripted browser. A test chooses its script with mode(), starts a
// PageRun, and then reads what the script wrote to the log. The log is the only channel back from
// the script, so waiting on its length is how a test knows how far the exchange has come.
class FakeBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // PATH now holds this one folder, so a real browser installed on the machine cannot be picked
    // instead.
    use_path(ZELVAN_FAKE_BROWSER_DIR);
    env().set("ZELVAN_FAKE_BROWSER_LOG", log_path().string());
  }
  // The script learns its mode from the environment, so this has to come before the PageRun that
  // starts it.
  void mode(const std::string& name) { env().set("ZELVAN_FAKE_BROWSER_MODE", name); }
  std::filesystem::path log_path() const { return root() / "fake.log"; }
  // Reads the whole file afresh on every call. A log that does not exist yet gives an empty list,
  // which lets logged() poll before the browser has started.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    std::ifstream log(log_path());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // Waits until the fake has logged `count` lines (its arguments and the messages it got).
  bool logged(std::size_t count) const {
    // The limit only bounds a failing run; a passing one returns within about 10 ms of the last
    // line being written.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (log_lines().size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  void expect_nothing_left() {
    EXPECT_TRUE(no_children_left());
    EXPECT_TRUE(profile_folders().empty());
  }
};

// The port and the profile folder differ from run to run, so the caller passes in the ones it
// found; everything else, including the order of the switches, is compared literally.
std::string arguments_line(std::uint32_t width, std::uint32_t height, const std::string& port, const std::string& profile) {
  return "--headless=new --no-first-run --no-default-browser-check --hide-scrollbars --mute-audio "
         "--autoplay-policy=no-user-gesture-required --remote-debugging-port=" + port +
         " --user-data-dir=" + profile + " --window-size=" + std::to_string(width) + "," + std::to_string(height) +
         " about:blank";
}

TEST_F(FakeBrowserTest, OpaquePageTrafficIsExactAndBrokenFramesAreSkipped) {
  mode("frames");
  PageRun run("example.test/page", false, 4, 2);
  // One line of arguments, four setup commands and three frame acknowledgements: eight lines in
  // all.
  ASSERT_TRUE(logged(1 + 4 + 3));
  // Has to be looked up while the browser runs, because the folder is gone once the input has
  // ended.
  ASSERT_EQ(profile_folders().size(), 1u);
  const auto lines = log_lines();
  const std::string profile = profile_folders()[0].string();
  // Takes the text between "port=" and the next blank: the 5 skips "port=" itself, and the length
  // is the blank's position less the start of "port=" less 5.
  const std::string port = lines[0].substr(lines[0].find("port=") + 5, lines[0].find(' ', lines[0].find("port=")) - lines[0].find("port=") - 5);
  EXPECT_TRUE(profile.starts_with((tmp_dir() / ("zelvan-browser-" + port + "-")).string())) << profile;
  EXPECT_EQ(lines[0], arguments_line(4, 2, port, profile));
  const std::vector<std::string> messages(lines.begin() + 1, lines.end());
  // Acknowledgements carry on the id count after the setup, from 5 to 7. Each of the three frames
  // is acknowledged, including those that could not be shown and the one whose session id is null.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          R"({"id":1,"method":"Page.enable","params":{}})",
                          R"({"id":2,"method":"Emulation.setDeviceMetricsOverride","params":{"deviceScaleFactor":1,"height":2,"mobile":false,"width":4}})",
                          R"({"id":3,"method":"Page.navigate","params":{"url":"example.test/page"}})",
                          R"({"id":4,"method":"Page.startScreencast","params":{"everyNthFrame":1,"format":"jpeg","maxHeight":2,"maxWidth":4,"quality":85}})",
                          R"({"id":5,"method":"Page.screencastFrameAck","params":{"sessionId":7}})",
                          R"({"id":6,"method":"Page.screencastFrameAck","params":{"sessionId":8}})",
                          R"({"id":7,"method":"Page.screencastFrameAck","params":{"sessionId":null}})",
                      }));
  // Only the last, good frame was shown: red and blue halves stretched to 4 × 2.
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (run.frames() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  // Exactly one: a broken frame that reached the callback would raise the count.
  ASSERT_EQ(run.frames(), 1u);
  const picture::Frame frame = *run.latest();
  EXPECT_EQ(frame.width, 4u);
  EXPECT_EQ(frame.height, 2u);
  // Byte 0 is the red of pixel (0, 0); byte (4 + 3) * 4 + 2 = 30 is the blue of pixel (3, 1), the
  // opposite corner.
  EXPECT_EQ(frame.data[0 * 4 + 0], 255);
  EXPECT_EQ(frame.data[(4 + 3) * 4 + 2], 255);

  run.stop();
  const auto result = run.result(5s);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, TransparentPagesAskForPngAfterAClearBackground) {
  mode("frames");
  PageRun run("http://127.0.0.1:1/x", true, 8, 6);
  // One setup command more than for an opaque page, hence five after the arguments.
  ASSERT_TRUE(logged(1 + 5));
  const auto lines = log_lines();
  EXPECT_EQ(lines[3], R"({"id":3,"method":"Emulation.setDefaultBackgroundColorOverride","params":{"color":{"a":0,"b":0,"g":0,"r":0}}})");
  EXPECT_EQ(lines[4], R"({"id":4,"method":"Page.navigate","params":{"url":"http://127.0.0.1:1/x"}})");
  EXPECT_EQ(lines[5], R"({"id":5,"method":"Page.startScreencast","params":{"everyNthFrame":1,"format":"png","maxHeight":6,"maxWidth":8,"quality":85}})");
  // Once the page has loaded, its background is made clear again.
  ASSERT_TRUE(logged(1 + 5 + 2));
  EXPECT_EQ(
      log_lines()[6],
      R"({"id":6,"method":"Emulation.setDefaultBackgroundColorOverride","params":{"color":{"a":0,"b":0,"g":0,"r":0}}})");
  // The second clearing took id 6, so the first acknowledgement is 7 here, where an opaque page
  // has 5.
  EXPECT_EQ(log_lines()[7], R"({"id":7,"method":"Page.screencastFrameAck","params":{"sessionId":7}})");
  run.stop();
  // A result that did not come in time is turned into an error, so the assertion fails instead of
  // reading an empty optional.
  ASSERT_TRUE(run.result(5s).value_or(Error("timed out")));
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, JavascriptAddressesAreRefusedBeforeAnyBrowserStarts) {
  mode("frames");
  // The scheme has to be recognised in whatever case, after leading blanks and with tabs or line
  // breaks inside it, since URL parsers drop those characters and would still see javascript:.
  for (const char* url : {"javascript:alert(1)", "JavaScript:void(0)", " \tjavascript:1", "java\tscr\nipt:1"}) {
    PageRun run(url, true, 4, 2);
    const auto result = run.result(5s);
    ASSERT_TRUE(result) << url;
    ASSERT_FALSE(*result) << url;
    EXPECT_EQ(result->error().to_string(), "javascript: addresses are not web pages") << url;
  }
  // The script's first act is to log its arguments, so a missing log shows that it was never
  // started for any of the four addresses.
  EXPECT_FALSE(std::filesystem::exists(log_path()));
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, AClosedConnectionEndsTheInput) {
  mode("close");
  PageRun run("about:blank", false, 4, 2);
  const auto result = run.result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_TRUE(result->error().to_string().starts_with("browser closed: ")) << result->error().to_string();
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, ABrowserThatNeverAnswersDidNotStart) {
  mode("silent");
  // A shorter discovery limit keeps the test quick; the browser runs on but never offers a page,
  // so only this limit can end the wait.
  PageRun run("about:blank", false, 4, 2, BrowserTimings{.discovery_limit = 1s});
  const auto result = run.result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().to_string(), "the browser did not start: it did not offer its page in time");
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, ABrowserThatExitsAtOnceFailsWithoutWaitingTheWholeLimit) {
  mode("exit");
  // With the full 20 s limit, the result still comes within the wait below.
  PageRun run("about:blank", false, 4, 2);
  // Half of the full limit, so a result here proves that the exit itself ended the wait.
  const auto result = run.result(10s);
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  // In its own words: the last line of its error output.
  EXPECT_EQ(result->error().to_string(), "the browser did not start: fake browser: refusing to start as asked");
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, StoppingWhileWaitingSucceedsAndLeavesNothing) {
  mode("silent");
  PageRun run("about:blank", false, 4, 2);
  ASSERT_TRUE(logged(1));  // the browser runs
  run.stop();
  // A stop during discovery counts as success, not as a browser that failed to start.
  const auto result = run.result(5s);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  expect_nothing_left();
}

TEST_F(FakeBrowserTest, EndingTheProgramEndsEveryBrowser) {
  mode("silent");
  PageRun run("about:blank", false, 4, 2);
  ASSERT_TRUE(logged(1));
  // The stop flag is not set here, so the input finds out only by losing its browser, and that is
  // why its result below is an error.
  browser::shutdown_all();
  EXPECT_TRUE(no_children_left());
  EXPECT_TRUE(profile_folders().empty());
  // The input, which saw its browser go, ends with the same error as one that never started.
  const auto result = run.result(5s);
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
}

TEST_F(FakeBrowserTest, AKilledProgramTakesItsBrowserAlong) {
  mode("silent");
  // The child process plays the program and the test its parent. The child must not return from
  // this block, or it would go on running the test a second time.
  const pid_t program = ::fork();
  if (program == 0) {
    std::atomic<bool> stop{false};
    // run() blocks for as long as the page is shown, so it gets a thread of its own and the
    // child's main thread just sleeps until it is killed.
    std::thread([&] { (void)BrowserSource::run("about:blank", false, 4, 2, stop, [](picture::Frame) {}); }).detach();
    while (true) std::this_thread::sleep_for(1h);
  }
  ASSERT_GT(program, 0);
  ASSERT_TRUE(logged(1));  // its browser runs
  ::kill(program, SIGKILL);
  // SIGKILL lets the child run no clean-up. Its orphaned browser passes to this process, which
  // SetUp made a subreaper, so a browser that lived on would be found here. Profile folders are
  // not checked.
  EXPECT_TRUE(no_children_left());
}

TEST_F(FakeBrowserTest, AWebPageInputShowsItsFramesUntilStopped) {
  mode("frames");
  auto input = InputRuntime::start(SourceKind::Browser{"example.test", false}, 4, 2);
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!input->frame() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  const picture::SharedFrame frame = input->frame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 4u);
  EXPECT_EQ(frame->height, 2u);
  input->stop();
  // Watches the input without keeping it alive. Once the test's own pointer is reset, the weak one
  // expires only when the last other holder has let go.
  const std::weak_ptr<InputRuntime> weak = input;
  input.reset();
  // The builder thread, which holds the input while the page runs, ends within a read slice.
  const auto ended = std::chrono::steady_clock::now() + 5s;
  while (!weak.expired() && std::chrono::steady_clock::now() < ended) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(weak.expired());
  expect_nothing_left();
}

}  // namespace
}  // namespace zelvan::media::browser_testing
