// A real recording through the studio, from GStreamer test sources to a file on disk: the
// "saved" toast waits for the end of the file, and quitting while recording leaves a file that
// plays.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/studio_fixture.hpp"
#include "output_support.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class RealRecording : public media::testing::GstTempEnv {
 protected:
  void SetUp() override {
    GstTempEnv::SetUp();
    write("config/zelvan/studio-settings.json",
          R"({"video": {"width": 320, "height": 180, "fps": 30}, "record_folder": ")" + root().string() + R"("})");
    StudioServices services;
    services.settings_path = config_dir() / "zelvan" / "studio-settings.json";
    services.midi_devices = {root() / "snd", std::chrono::milliseconds(1000)};
    auto [state, task] = Studio::create(std::move(services));
    studio.emplace(std::move(state));
  }
  void TearDown() override {
    studio.reset();
    GstTempEnv::TearDown();
  }

  void send(Message message) { services.run(update(*studio, std::move(message))); }
  // Ticks in real time until `done` holds; false after `timeout`.
  bool tick_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
      send(Message::Tick{});
      if (done()) return true;
      std::this_thread::sleep_for(33ms);
    }
    return false;
  }
  bool recording_live() {
    return std::ranges::any_of(studio->outputs, [&](const OutputInfo& o) {
      return o.id == studio->recording && o.status.kind == media::OutputStatus::Live;
    });
  }
  std::filesystem::path recording_path() const {
    for (const auto& o : studio->outputs)
      if (o.id == studio->recording) return o.target.get_if<media::OutputTarget::Record>()->path;
    return {};
  }

  std::optional<Studio> studio;
  RecordingServices services;
};

TEST_F(RealRecording, SavedOnlyOnceTheFileIsFinishedAndQuittingFinishesItToo) {
  send(Message::ToggleRecord{});
  ASSERT_TRUE(studio->recording) << studio->toast.value_or("");
  ASSERT_TRUE(tick_until([&] { return recording_live(); }, 15s));
  const auto first = recording_path();
  tick_until([] { return false; }, 1500ms);

  send(Message::ToggleRecord{});
  EXPECT_NE(studio->toast, "Recording saved") << "the file is not finished yet";
  ASSERT_TRUE(tick_until([&] { return studio->toast == "Recording saved"; }, 12s));
  const auto saved = media::testing::discover(first);
  EXPECT_EQ(saved.error, "");
  EXPECT_GT(saved.seconds, 0.5);
  EXPECT_FALSE(saved.video.empty());

  send(Message::ToggleRecord{});
  ASSERT_TRUE(tick_until([&] { return recording_live(); }, 15s));
  const auto second = recording_path();
  EXPECT_NE(second, first);
  tick_until([] { return false; }, 1000ms);
  send(Message::QuitConfirmed{});
  ASSERT_TRUE(tick_until([&] { return !services.calls.empty() && services.calls.back() == "exit"; }, 12s));
  const auto quit = media::testing::discover(second);
  EXPECT_EQ(quit.error, "");
  EXPECT_GT(quit.seconds, 0.3);
}

}  // namespace
}  // namespace zelvan::studio::testing
