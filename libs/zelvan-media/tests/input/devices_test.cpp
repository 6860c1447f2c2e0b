#include <gtest/gtest.h>

#include "input/support.hpp"
#include "zelvan/media/devices.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class Devices : public ::testing::Test {
 protected:
  void SetUp() override { fake_devices(); }
};

TEST(DevicesBeforeStart, NothingIsListedUntilTheMonitorRuns) {
  // The monitor is process-wide: check in a fresh copy of this program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        register_fake_devices();
        // Nothing has started the monitor yet.
        const bool idle = !devices::ready();
        // Listing starts it, and lists nothing until it runs.
        const bool empty_until_ready = devices::list("Video/Source").empty() || devices::ready();
        const bool listed_later = wait_until([] { return !devices::list("Video/Source").empty(); });
        std::fprintf(stderr, "idle: %d, empty until ready: %d, listed later: %d\n", idle, empty_until_ready,
                     listed_later);
        std::exit(idle && empty_until_ready && listed_later ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DevicesBeforeStart, WithoutGStreamerNothingStartsAndNothingIsListed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A program whose GStreamer start-up failed still asks for the lists.
        const bool empty = devices::list("Video/Source").empty() && !devices::matching_microphone("Nova HD Webcam Q20");
        const bool never_ready = !devices::wait_ready(std::chrono::milliseconds(200));
        std::fprintf(stderr, "empty: %d, never ready: %d\n", empty, never_ready);
        std::exit(empty && never_ready && !gst_is_initialized() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Devices, ListsEachNameOnceWithoutOutputMonitorsOrDisabledProviders) {
  std::vector<std::string> cameras;
  ASSERT_TRUE(wait_until([&] {
    cameras = devices::list("Video/Source");
    return listed(cameras, "Nova HD Webcam Q20");
  }));
  EXPECT_EQ(std::count(cameras.begin(), cameras.end(), "Twin Cam"), 1);
  EXPECT_FALSE(listed(cameras, "PipeWire Camera")) << "that provider is ranked NONE";
  EXPECT_FALSE(listed(cameras, "Built-in Audio Analog Stereo"));

  std::vector<std::string> microphones;
  ASSERT_TRUE(wait_until([&] {
    microphones = devices::list("Audio/Source");
    return listed(microphones, "Nova HD Webcam Q20 Analog Stereo");
  }));
  EXPECT_FALSE(listed(microphones, "Studio Output Monitor"));
  EXPECT_FALSE(listed(microphones, "Nova HD Webcam Q20"));
  // The PulseAudio monitor of the test's null sink is left out too.
  for (const auto& name : microphones) EXPECT_EQ(name.find("Monitor of"), std::string::npos) << name;
  // …though the monitor knows it.
  bool pulse_monitor_known = false;
  for (const auto& device : devices::devices("Audio/Source"))
    pulse_monitor_known |= gst::take_string(gst_device_get_display_name(device.get())).starts_with("Monitor of");
  EXPECT_TRUE(pulse_monitor_known);
}

TEST_F(Devices, CreatesTheElementOfTheFirstDeviceOfThatName) {
  auto twin = devices::create_element("Twin Cam", "Video/Source");
  ASSERT_TRUE(twin) << twin.error().to_string();
  EXPECT_STREQ(GST_ELEMENT_NAME(twin->get()), "first-twin");

  // The class counts: a camera is no microphone.
  auto wrong_class = devices::create_element("Nova HD Webcam Q20", "Audio/Source");
  ASSERT_FALSE(wrong_class);
  EXPECT_EQ(wrong_class.error().to_string(), "device not found: Nova HD Webcam Q20");

  // Names match exactly and fail at once when the monitor is ready.
  const auto started = std::chrono::steady_clock::now();
  auto lower = devices::create_element("twin cam", "Video/Source");
  ASSERT_FALSE(lower);
  EXPECT_EQ(lower.error().to_string(), "device not found: twin cam");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

  auto broken = devices::create_element("Broken Cam", "Video/Source");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().to_string(), "Failed to create element for device");
}

TEST_F(Devices, MatchesTheMicrophoneThatSharesTheMostWords) {
  const struct {
    const char* camera;
    std::optional<std::string> microphone;
  } cases[] = {
      // "nova" and "q20" shared; "hd" is too short and "webcam" does not count.
      {"Nova HD Webcam Q20", "Nova HD Webcam Q20 Analog Stereo"},
      // Only ignored or short words.
      {"USB Camera", std::nullopt},
      {"The Video Audio Webcam", std::nullopt},
      // A tie goes to the microphone listed later.
      {"Orbit Mic", "Orbit Right Mic"},
      // Split at punctuation: zeta, cam, 1a2b, 3c4d ("x" is too short).
      {"Zeta Cam X (1a2b:3c4d)", "Zeta 1a2b 3c4d"},
      {"ZETA", "Zeta 1a2b 3c4d"},
      {"Something Else", std::nullopt},
  };
  ASSERT_TRUE(wait_until([] { return listed(devices::list("Audio/Source"), "Orbit Right Mic"); }));
  for (const auto& c : cases) EXPECT_EQ(devices::matching_microphone(c.camera), c.microphone) << c.camera;
}

TEST_F(Devices, ACameraInputShowsItsPictureWithTheMatchedMicrophone) {
  const std::string camera = "Nova HD Webcam Q20";
  const auto microphone = devices::matching_microphone(camera);
  ASSERT_TRUE(microphone);
  auto input = InputRuntime::start(SourceKind::Camera{camera, microphone}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() && input->has_audio; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 160u);
  EXPECT_EQ(input->frame()->height, 90u);
  EXPECT_FALSE(input->error());
  input->stop();
}

TEST_F(Devices, ACameraWithoutItsSoundDeviceRunsWithPictureOnly) {
  LogWatch log;
  auto input = InputRuntime::start(SourceKind::Camera{"Nova HD Webcam Q20", std::string("Unplugged Mic")}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  EXPECT_TRUE(log.saw("camera audio Unplugged Mic: device not found: Unplugged Mic"));
  EXPECT_FALSE(input->has_audio);
  EXPECT_FALSE(input->error());
  input->stop();
}

TEST_F(Devices, MissingDevicesShowAReadableReason) {
  const struct {
    SourceKind kind;
    std::string error;
  } cases[] = {
      {SourceKind::Camera{"Nowhere Cam", std::nullopt}, "device not found: Nowhere Cam"},
      {SourceKind::Microphone{"Nowhere Mic"}, "device not found: Nowhere Mic"},
      // The device is listed but its node is gone: the reason comes from the bus.
      {SourceKind::Camera{"Ghost Cam", std::nullopt},
       "start input: Cannot identify device '/dev/zelvan-no-such-video'."},
  };
  for (const auto& c : cases) {
    auto input = InputRuntime::start(c.kind, 160, 90);
    ASSERT_TRUE(wait_until([&] { return input->error().has_value(); })) << c.error;
    EXPECT_EQ(*input->error(), c.error);
    EXPECT_FALSE(input->frame());
  }
}

TEST_F(Devices, AMicrophoneFromTheSoundServerFillsTheQueue) {
  // A capture source of the PulseAudio server that is not an output's monitor.
  pactl("load-module module-null-sink sink_name=mic_feed");
  pactl("load-module module-remap-source master=mic_feed.monitor source_name=desk_mic "
        "source_properties=device.description=Desk_Microphone");
  std::vector<std::string> microphones;
  ASSERT_TRUE(wait_until([&] {
    microphones = devices::list("Audio/Source");
    return listed(microphones, "Desk_Microphone");
  }));
  auto input = InputRuntime::start(SourceKind::Microphone{"Desk_Microphone"}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->has_audio.load(); })) << input->error().value_or("");
  EXPECT_FALSE(input->frame()) << "sound only";
  EXPECT_FALSE(input->error());
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
