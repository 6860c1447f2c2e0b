// The self test's verdict on outputs that behave well and badly: it runs on synthetic media,
// and each of its waits moves a hand-moved clock and the output on by one step instead of
// sleeping.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/selftest/selftest.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::testing {
namespace {

using media::OutputStatus;

// How the output behaves, by the number of the wait (from 1) at which each thing happens.
struct Behaviour {
  std::optional<int> live_at{};    // goes from Starting to Live
  std::optional<int> ends_at{};    // comes to rest as Stopped by itself (an end of stream)
  std::optional<int> failed_at{};  // fails with "server went away"
  bool finishes_when_stopped = true;  // after a stop, Stopped at the next wait (else Stopping for good)
};

struct Case {
  std::string name;
  Behaviour behaviour;
  bool failed;
  std::string err;  // a line standard error holds; none when it passes
};

struct Outcome {
  bool failed = false;
  std::string out, err;
  int stops = 0;
};

Outcome run_selftest(const Behaviour& b) {
  ManualClock clock;
  auto media = std::make_shared<FakeMedia>(clock.clock());
  int waits = 0;
  auto wait = [&](std::chrono::milliseconds d) {
    clock.advance(d);
    ++waits;
    const auto outputs = media->outputs();
    if (outputs.empty()) return;
    OutputProbe& probe = *outputs.front();
    if (probe.status().kind == OutputStatus::Stopping && b.finishes_when_stopped) probe.set_status(OutputStatus::Stopped);
    if (!probe.status().active()) return;
    if (waits == b.live_at) probe.set_status(OutputStatus::Live);
    if (waits == b.ends_at) probe.set_status(OutputStatus::Stopped);
    if (waits == b.failed_at) probe.set_status(OutputStatus::failed({"output.err.other", "server went away"}));
  };

  Outcome run;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run.failed = selftest(media::OutputTarget::Stream{"rtmp://127.0.0.1/live", "k"},
                        SelftestServices{EngineServices{media, clock.clock(), false}, wait});
  run.err = ::testing::internal::GetCapturedStderr();
  run.out = ::testing::internal::GetCapturedStdout();
  run.stops = media->outputs().empty() ? 0 : media->outputs().front()->stops.load();
  return run;
}

TEST(SelfTestOutcome, PassesOnlyAnOutputThatWasLiveUntilStopped) {
  // The run looks 30 times before it stops the output.
  const Case cases[] = {
      {"live at once, finishes when stopped", {.live_at = 1}, false, ""},
      {"live late in the run", {.live_at = 30}, false, ""},
      // A server that answers the handshake with junk: the stop later forces it to Stopped.
      {"starting until stopped", {}, true, "selftest failed: the output never went live\n"},
      {"ends while starting", {.ends_at = 3}, true, "selftest failed: the output never went live\n"},
      {"ends while starting, late", {.ends_at = 29}, true, "selftest failed: the output never went live\n"},
      {"live, then ends by itself", {.live_at = 1, .ends_at = 10}, true,
       "selftest failed: the output ended before it was stopped\n"},
      {"live, then fails", {.live_at = 1, .failed_at = 5}, true, "server went away\n"},
      {"live, never finishes", {.live_at = 1, .finishes_when_stopped = false}, true,
       "selftest failed: the output did not finish after it was stopped\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = run_selftest(c.behaviour);
    EXPECT_EQ(run.failed, c.failed) << c.name << "\n" << run.err;
    if (c.failed) {
      EXPECT_EQ(run.err.rfind("selftest failed: ", 0), 0u) << c.name << ": " << run.err;
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
      EXPECT_EQ(run.out, "") << c.name;
    } else {
      EXPECT_EQ(run.err, "") << c.name;
      EXPECT_EQ(run.out.rfind("selftest ok: Stream { url: \"rtmp://127.0.0.1/live\"", 0), 0u) << c.name << ": " << run.out;
      EXPECT_EQ(run.stops, 1) << c.name;
    }
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
