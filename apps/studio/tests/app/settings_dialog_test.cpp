// The settings dialog through `update`: its copy, the port rule, the stinger chooser, and the
// order in which an apply takes effect.
#include <fmt/format.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "app/dialogs/settings/draft.hpp"
#include "app/ops/settings.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using F = SettingsField;

class SettingsDialogTest : public StudioTest {
 protected:
  Studio& open() {
    Studio& s = start();
    s.services.encoder_found = [](media::Encoder e) { return e == media::Encoder::Cpu; };
    send(Message::OpenSettings{});
    return s;
  }
  Dialog::Settings& dialog() { return *studio->dialog->get_if<Dialog::Settings>(); }
  void change(SettingsField field) { send(Message::SettingsChanged{std::move(field)}); }
  // Stinger clips the engine has started so far.
  std::size_t clip_starts() const {
    std::size_t n = 0;
    for (const auto& input : media->inputs()) n += input->kind.is<media::SourceKind::File>();
    return n;
  }
  void start_recording() {
    ASSERT_TRUE(studio->engine->start_output_with({64, 36, 30, 1000, 0, media::Encoder::Cpu},
                                                  media::OutputTarget::Record{root() / "x.mp4", media::Container::Mp4},
                                                  OutputSource::Program{}));
  }
  AppSettings saved() const { return load_settings(settings_file()).settings; }
};

TEST_F(SettingsDialogTest, OpensOnACopyAndEditsOnlyTheCopy) {
  Studio& s = open();
  const AppSettings live = s.settings;
  EXPECT_EQ(dialog().edited, s.settings);
  EXPECT_EQ(dialog().tab, SettingsTab::Video);
  EXPECT_EQ(dialog().port_text, "8090");
  EXPECT_EQ(dialog().encoders_found, (std::array<bool, 4>{true, false, false, false}));

  send(Message::SettingsTabChosen{SettingsTab::Stingers});
  change(F::Video{{1920, 1080, 50}});
  change(F::Bitrate{8000});
  change(F::Encoder{media::Encoder::Nvidia});
  change(F::Delay{5});
  change(F::VirtualCamera{"/dev/video3"});
  change(F::NdiName{"Desk"});
  change(F::RemoteEnabled{false});
  change(F::RemotePassword{"s3cret"});
  EXPECT_EQ(dialog().tab, SettingsTab::Stingers);
  const AppSettings& d = dialog().edited;
  EXPECT_EQ(d.video, (VideoSettings{1920, 1080, 50}));
  EXPECT_EQ(d.bitrate_kbps, 8000u);
  EXPECT_EQ(d.encoder, media::Encoder::Nvidia);
  EXPECT_EQ(d.stream_delay_secs, 5u);
  EXPECT_EQ(d.virtual_camera, "/dev/video3");
  EXPECT_EQ(d.ndi_name, "Desk");
  EXPECT_FALSE(d.remote.enabled);
  EXPECT_EQ(d.remote.password, "s3cret");
  EXPECT_EQ(s.settings, live);

  send(Message::CloseDialog{});
  change(F::Bitrate{1});  // no dialog: nothing
  send(Message::SettingsTabChosen{SettingsTab::Remote});
  EXPECT_FALSE(s.dialog);
}

TEST_F(SettingsDialogTest, PortFollowsTheTypedTextOnlyWhenItIsAPort) {
  open();
  struct Case {
    const char* text;
    std::uint16_t port;
  };
  // Each row starts from the port the row before left.
  for (const auto& [text, port] : {Case{"80", 1024}, Case{" 8091\t", 8091}, Case{"70000", 8091}, Case{"", 8091},
                                   Case{"abc", 8091}, Case{"90x", 8091}, Case{"-1", 8091}, Case{"65535", 65535},
                                   Case{"9", 1024}, Case{"9000", 9000}}) {
    change(F::RemotePort{text});
    EXPECT_EQ(dialog().edited.remote.port, port) << text;
    // The field keeps what was typed: "9" on the way to "9000" is not shown as 1024.
    EXPECT_EQ(dialog().port_text, text);
  }
}

TEST_F(SettingsDialogTest, StingerSlotsOfTheCopy) {
  Studio& s = open();
  send(Message::StingerPicked{2, root() / "wipe.webm"});
  send(Message::StingerPicked{3, std::nullopt});  // cancelled
  send(Message::StingerPicked{8, root() / "x.webm"});  // no such slot
  EXPECT_EQ(dialog().edited.stingers[2], (StingerConfig{root() / "wipe.webm", 0.5f}));
  EXPECT_FALSE(dialog().edited.stingers[3]);
  EXPECT_EQ(dialog().edited.stingers.size(), 8u);

  change(F::StingerCut{2, 0.3f});
  change(F::StingerCut{4, 0.3f});  // empty slot stays empty
  change(F::StingerCut{12, 0.3f});
  EXPECT_EQ(dialog().edited.stingers[2]->cut_point, 0.3f);
  EXPECT_FALSE(dialog().edited.stingers[4]);
  change(F::StingerClear{2});
  change(F::StingerClear{12});
  EXPECT_FALSE(dialog().edited.stingers[2]);
  EXPECT_FALSE(s.settings.stingers[2]);

  // Picking asks for one media file.
  services.calls.clear();
  send(Message::PickStinger{5});
  EXPECT_EQ(services.calls, std::vector<std::string>{"choose_files"});
  send(Message::CloseDialog{});
  send(Message::StingerPicked{2, root() / "wipe.webm"});  // dialog gone: nothing
  EXPECT_FALSE(s.dialog);
}

TEST_F(SettingsDialogTest, ApplyLoadsOnlyChangedStingersAndKeepsLearnedBindings) {
  write("config/zelvan/studio-settings.json",
        fmt::format(R"({{"stingers": [{{"path": "{0}/a.webm", "cut_point": 0.5}}, {{"path": "{0}/b.webm", "cut_point": 0.5}}]}})",
                    root().string()));
  Studio& s = open();
  const std::size_t before = clip_starts();
  change(F::StingerCut{0, 0.7f});  // only the cut point of slot 0 changes
  change(F::Bitrate{6000});
  // Learned while the dialog is open: live at once and mirrored into the copy.
  s.settings.shortcuts.push_back({"Ctrl+K", Action::Cut{}});
  sync_settings_draft(s);
  s.learn = Action::Auto{};
  send(Message::SettingsApply{});

  EXPECT_FALSE(s.dialog);
  EXPECT_FALSE(s.learn);
  EXPECT_EQ(clip_starts(), before + 1);  // slot 0 again; slot 1 left alone
  EXPECT_EQ(s.settings.stingers[0]->cut_point, 0.7f);
  EXPECT_EQ(s.settings.bitrate_kbps, 6000u);
  EXPECT_EQ(s.settings.shortcuts, (Bindings{{"Ctrl+K", Action::Cut{}}}));
  EXPECT_EQ(saved().bitrate_kbps, 6000u);
  EXPECT_EQ(saved().shortcuts, s.settings.shortcuts);
}

TEST_F(SettingsDialogTest, ApplyKeepsTheLiveBindingsOverTheCopy) {
  Studio& s = open();
  dialog().edited.shortcuts = {{"F9", Action::Cut{}}};  // a copy that fell behind
  dialog().edited.midi = {{"note 1 60", Action::Cut{}}};
  s.settings.midi = {{"cc 1 7", Action::Auto{}}};
  send(Message::SettingsApply{});
  EXPECT_TRUE(s.settings.shortcuts.empty());
  EXPECT_EQ(s.settings.midi, (Bindings{{"cc 1 7", Action::Auto{}}}));
}

TEST_F(SettingsDialogTest, PasswordOnlyApplyChangesNothingElse) {
  Studio& s = open();
  const auto engine = s.engine.get();
  AppSettings expected = s.settings;
  expected.remote.password = "new";
  change(F::RemotePassword{"new"});
  send(Message::SettingsApply{});
  EXPECT_EQ(s.settings, expected);
  EXPECT_EQ(s.engine.get(), engine);
  EXPECT_EQ(saved().remote.password, "new");
}

TEST_F(SettingsDialogTest, NewFormatRebuildsTheEngineWithTheSameInputs) {
  Studio& s = open();
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& c : s.engine->input_configs()) out.push_back(c.name);
    return out;
  };
  const auto before = names();
  const Engine* old = s.engine.get();
  change(F::Video{{1920, 1080, 50}});
  send(Message::SettingsApply{});
  EXPECT_NE(s.engine.get(), old);
  EXPECT_EQ(s.settings.video, (VideoSettings{1920, 1080, 50}));
  EXPECT_EQ(names(), before);
  EXPECT_EQ(s.inputs.size(), before.size());
  EXPECT_EQ(saved().video, s.settings.video);
  EXPECT_FALSE(s.toast);
}

TEST_F(SettingsDialogTest, NewFrameRateWhileRecordingKeepsTheFormatAndAppliesTheRest) {
  Studio& s = open();
  start_recording();
  const Engine* engine = s.engine.get();
  change(F::Video{{1280, 720, 60}});
  change(F::Delay{7});
  send(Message::SettingsApply{});
  EXPECT_EQ(s.toast, "Stop recording and streaming before changing the format.");
  EXPECT_EQ(s.settings.video, (VideoSettings{1280, 720, 30}));
  EXPECT_EQ(s.settings.stream_delay_secs, 7u);
  EXPECT_EQ(s.engine.get(), engine);
  EXPECT_EQ(saved().stream_delay_secs, 7u);
  EXPECT_EQ(saved().video, (VideoSettings{1280, 720, 30}));
}

TEST_F(SettingsDialogTest, ApplyWithAnotherDialogOnlyEndsLearning) {
  Studio& s = start();
  s.dialog = Dialog::Stream{};
  s.learn = Action::Cut{};
  const AppSettings settings = s.settings;
  const std::string saved = read(settings_file());  // written once at first start
  send(Message::SettingsApply{});
  EXPECT_FALSE(s.dialog);
  EXPECT_FALSE(s.learn);
  EXPECT_EQ(s.settings, settings);
  EXPECT_EQ(read(settings_file()), saved);
}

TEST(SettingsEncoders, LookedUpInTheRegistry) {
  gst_init(nullptr, nullptr);
  Studio s;
  const auto dialog = dialogs::open_settings_dialog(s);
  EXPECT_TRUE(dialog.encoders_found[std::size_t(media::Encoder::Cpu)]);  // x264enc
  EXPECT_FALSE(dialog.encoders_found[std::size_t(media::Encoder::Nvidia)]);
}

}  // namespace
}  // namespace zelvan::studio::testing
