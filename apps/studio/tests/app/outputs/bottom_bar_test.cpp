#include "app/outputs/view.hpp"

#include <gtest/gtest.h>

#include "app/view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using Status = media::OutputStatus;
using Target = media::OutputTarget;

class BottomBar : public ::testing::Test {
 protected:
  El bar() const { return outputs::bottom_bar(studio); }
  std::vector<std::string> chips() const {
    const El tree = bar();
    return ui::inspect::texts(*ui::inspect::find_id(tree.node(), "output-chips"));
  }
  void output(std::uint64_t id, Status status, Target target, std::chrono::nanoseconds elapsed) {
    studio.outputs.push_back(OutputInfo{OutputSource::Program{}, status, std::move(target), elapsed, id});
  }
  // A camera heard on air: it delivered sound, is on program and feeds the master bus.
  InputInfo& camera() {
    InputInfo& cam = studio.inputs.emplace_back();
    cam.id = 7;
    cam.has_audio = true;
    studio.engine_state.program = 7;
    return cam;
  }
  bool warned() const {
    const auto texts = chips();
    return std::ranges::any_of(texts, [](const std::string& t) { return t.starts_with("⚠ No sound on air"); });
  }

  Studio studio;
};

TEST(UrlHost, TheTextAfterTheSchemeUpToAPortOrPath) {
  EXPECT_EQ(outputs::url_host("rtmp://192.168.1.20:1935/live"), "192.168.1.20");
  EXPECT_EQ(outputs::url_host("rtmps://live.example.com/app/x"), "live.example.com");
  EXPECT_EQ(outputs::url_host("192.168.1.20/live"), "192.168.1.20");
  EXPECT_EQ(outputs::url_host("host:99"), "host");
  EXPECT_EQ(outputs::url_host("srt://a://b"), "a");
  EXPECT_EQ(outputs::url_host(""), "");
}

TEST(RunningTime, HoursAreNeverWrapped) {
  EXPECT_EQ(outputs::running_time(3725s), "01:02:05");
  EXPECT_EQ(outputs::running_time(360000s), "100:00:00");
  EXPECT_EQ(outputs::running_time(59999ms), "00:00:59");
  EXPECT_EQ(outputs::running_time(-5s), "00:00:00");
}

TEST_F(BottomBar, AChipPerOutputButStoppedOnesInEngineOrder) {
  output(1, Status::Live, Target::Stream{"rtmp://192.168.1.20:1935/live", "k"}, 65s);
  output(2, Status::Starting, Target::Record{"/v/a.mp4"}, 0s);
  output(3, Status::Stopped, Target::Record{"/v/b.mp4"}, 9s);
  output(4, Status::failed({"output.err.other", "x"}), Target::Ndi{"Zelvan"}, 3725s);
  output(5, Status::Stopping, Target::Hls{"/run/zelvan-livelan"}, 1s);
  output(6, Status::Live, Target::VirtualCamera{"/dev/video10"}, 2s);
  studio.toast = "Copied";
  EXPECT_EQ(chips(), (std::vector<std::string>{"● LIVE 192.168.1.20 00:01:05", "◌ REC 00:00:00",
                                               "⚠ NDI Zelvan 01:02:05", "◌ LiveLAN 00:00:01",
                                               "● Virtual camera 00:00:02", "Copied"}));
  const El tree = bar();
  EXPECT_EQ(ui::inspect::find_text(tree.node(), "● LIVE 192.168.1.20 00:01:05")->color, pieces::red);
  EXPECT_EQ(ui::inspect::find_text(tree.node(), "⚠ NDI Zelvan 01:02:05")->color, pieces::amber);
  EXPECT_EQ(ui::inspect::find_text(tree.node(), "◌ REC 00:00:00")->color, pieces::amber);
}

// Still sending, nobody receiving: the chip leaves the red "on air" look until it is received.
TEST_F(BottomBar, AStreamNobodyReceivesIsNotShownOnAir) {
  Status unreceived(Status::Live);
  unreceived.received = false;
  output(1, unreceived, Target::Stream{"srt://10.0.0.9:9000", ""}, 80s);
  EXPECT_EQ(chips(), std::vector<std::string>{"◌ LIVE 10.0.0.9 00:01:20"});
  const El tree = bar();
  EXPECT_EQ(ui::inspect::find_text(tree.node(), "◌ LIVE 10.0.0.9 00:01:20")->color, pieces::amber);
}

TEST_F(BottomBar, TheSoundWarningOnlyWhileRecordingOrStreaming) {
  InputInfo& cam = camera();
  cam.has_audio = false;
  studio.dazeraredid = {9};
  EXPECT_FALSE(warned()) << "per-input recordings alone never warn";
  studio.recording = 3;
  EXPECT_TRUE(warned()) << "no sound delivered yet";
  studio.recording.reset();
  studio.streams = {4};
  EXPECT_TRUE(warned());
  studio.inputs.back().has_audio = true;
  EXPECT_FALSE(warned());
}

TEST_F(BottomBar, AnInputCountsOnlyWhenHeardOnAir) {
  studio.recording = 3;
  struct Case {
    const char* what;
    std::function<void(Studio&, InputInfo&)> change;
    bool warn;
  };
  const Case cases[] = {
      {"heard", [](Studio&, InputInfo&) {}, false},
      {"muted", [](Studio&, InputInfo& i) { i.config.muted = true; }, true},
      {"fader down", [](Studio&, InputInfo& i) { i.config.volume = 0.01f; }, true},
      {"not on the master bus", [](Studio&, InputInfo& i) { i.config.buses = 0b10; }, true},
      {"only on preview", [](Studio& s, InputInfo&) { s.engine_state.program.reset(); s.engine_state.preview = 7; }, true},
      {"in a lit overlay",
       [](Studio& s, InputInfo&) {
         s.engine_state.program.reset();
         s.engine_state.overlays[4] = {7, true};
       },
       false},
      {"in an overlay that is off",
       [](Studio& s, InputInfo&) {
         s.engine_state.program.reset();
         s.engine_state.overlays[4] = {7, false};
       },
       true},
      {"sound not following picture", [](Studio& s, InputInfo& i) { s.engine_state.program.reset(); i.config.audio_follows_video = false; }, false},
      {"master muted", [](Studio& s, InputInfo&) { s.engine_state.master_mute = true; }, true},
      {"master down", [](Studio& s, InputInfo&) { s.engine_state.master_volume = 0.01f; }, true},
  };
  for (const auto& c : cases) {
    studio.inputs.clear();
    studio.engine_state = {};
    c.change(studio, camera());
    EXPECT_EQ(warned(), c.warn) << c.what;
  }
}

TEST_F(BottomBar, ButtonsFollowWhatRuns) {
  const El idle = bar();
  EXPECT_EQ(pressed(idle, "+ Add input"), "OpenAddInput");
  EXPECT_EQ(pressed(idle, "LiveLAN"), "ToggleExtra(LiveLan)");
  EXPECT_EQ(pressed(idle, "Virtual camera"), "ToggleExtra(VirtualCamera)");
  EXPECT_EQ(pressed(idle, "NDI"), "ToggleExtra(Ndi)");
  EXPECT_EQ(pressed(idle, "◎ DazerAredid"), "ToggleDazerAredid");
  EXPECT_EQ(pressed(idle, "● Record"), "ToggleRecord");
  EXPECT_EQ(pressed(idle, "Stream settings"), "OpenStream");
  EXPECT_EQ(pressed(idle, "◉ Go live"), "ToggleStream");
  EXPECT_NE(look(*button_showing(idle.node(), "NDI")).background, pieces::red);

  studio.recording = 1;
  studio.streams = {2};
  studio.extras[Extra::Ndi] = 3;
  studio.dazeraredid = {4};
  const El running = bar();
  EXPECT_EQ(look(*button_showing(running.node(), "● Stop recording")).background, pieces::red);
  EXPECT_EQ(look(*button_showing(running.node(), "◉ End stream")).background, pieces::red);
  EXPECT_EQ(look(*button_showing(running.node(), "NDI")).background, pieces::red);
  EXPECT_EQ(look(*button_showing(running.node(), "◎ DazerAredid")).background, pieces::red);
  EXPECT_NE(look(*button_showing(running.node(), "LiveLAN")).background, pieces::red);
}

TEST_F(BottomBar, RightToLeftMirrorsThePartsButNotTheChips) {
  output(1, Status::Live, Target::Record{"/v/a.mp4"}, 1s);
  output(2, Status::Live, Target::Ndi{"N"}, 1s);
  const InLanguage hebrew("he");
  const El tree = bar();
  const Node& row = *tree.node().children.at(0);
  EXPECT_EQ(row.children.back()->kind, ui::detail::Kind::Button);  // add input at the far right
  EXPECT_NE(ui::inspect::find_text(*row.children.back(), "+ " + i18n::t("studio.add_input")), nullptr);
  const Node& chips = *ui::inspect::find_id(tree.node(), "output-chips");
  const auto texts = ui::inspect::texts(chips);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0].ends_with("00:00:01") && texts[0].find("NDI") == std::string::npos);
  EXPECT_FALSE(static_cast<const ui::detail::WrapNode&>(*chips.children.at(0)).right_to_left);
}

}  // namespace
}  // namespace zelvan::studio::testing
