// Real outputs through the studio, from GStreamer test sources: a recording whose "saved" toast
// waits for the end of the file and which quitting finishes, and streams to a local RTMP server.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/studio_fixture.hpp"
#include "output_support.hpp"
#include "stream_servers.hpp"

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
    auto [state, task] = create(std::move(services));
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

TEST_F(RealRecording, OneStreamRunsWhenTheOtherDestinationIsDown) {
  media::testing::HttpResponder on_publish(200);
  media::testing::RtmpServer server(root() / "nginx",
                                    "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(server.error(), "");
  const auto closed = media::testing::free_port(SOCK_STREAM);
  using F = DestinationField;
  send(Message::DestinationChanged{0, F::Enabled{true}});
  send(Message::DestinationChanged{0, F::Url{server.url() + " "}});
  send(Message::DestinationChanged{0, F::Key{"studio-key"}});
  send(Message::DestinationChanged{1, F::Enabled{true}});
  send(Message::DestinationChanged{1, F::Url{"rtmp://127.0.0.1:" + std::to_string(closed) + "/live"}});
  send(Message::DestinationChanged{1, F::Key{"other-key"}});
  send(Message::OpenStream{});

  send(Message::ToggleStream{});
  EXPECT_FALSE(studio->dialog) << "a stream started";
  const auto live = [&] {
    return std::ranges::count_if(studio->outputs, [](const OutputInfo& o) {
      return o.status.kind == media::OutputStatus::Live;
    });
  };
  // The dead destination fails at its start (a toast) or soon after (the banner).
  const auto failed = [&] {
    return (studio->toast && studio->toast->starts_with("Output stopped")) || studio->error.has_value();
  };
  ASSERT_TRUE(tick_until([&] { return live() == 1 && failed(); }, 20s))
      << studio->toast.value_or("") << " / " << studio->error.value_or("");
  EXPECT_EQ(studio->toast.value_or("").find("other-key"), std::string::npos);
  EXPECT_EQ(studio->error.value_or("").find("other-key"), std::string::npos);

  // The server hears the key the stream publishes under.
  EXPECT_TRUE(tick_until([&] { return !on_publish.bodies().empty(); }, 10s));
  send(Message::ToggleStream{});
  EXPECT_TRUE(studio->streams.empty());
  EXPECT_TRUE(tick_until([&] { return live() == 0; }, 12s));
  const auto bodies = on_publish.bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find("name=studio-key&"), std::string::npos) << bodies[0];
}

}  // namespace
}  // namespace zelvan::studio::testing
