// Streaming, extra outputs and quitting with outputs running, through `update`, on synthetic
// outputs whose status the test moves.
#include <gtest/gtest.h>

#include "app/outputs/output_messages.hpp"
#include "app/settings/file.hpp"

namespace zelvan::studio::testing {
namespace {

using Target = media::OutputTarget;
using Field = DestinationField;

TEST_F(OutputMessages, StreamingNeedsADestinationTurnedOn) {
  Studio& s = start();
  send(Message::ToggleStream{});
  ASSERT_TRUE(s.dialog);
  EXPECT_TRUE(s.dialog->is<Dialog::Stream>());
  EXPECT_EQ(s.toast, "Turn on at least one destination first.");
  EXPECT_TRUE(media->outputs().empty());
}

TEST_F(OutputMessages, StreamsUseTrimmedAddressesAndOneFailureKeepsTheOthers) {
  Studio& s = start();
  enable(1, "  rtmp://a.example/live  ", " secret-key-1 ");
  enable(3, "rtmp://b.example/live", "secret-key-2");
  send(Message::OpenStream{});
  media->fail_next_output("Could not connect to rtmp://a.example/live/secret-key-1");
  send(Message::ToggleStream{});
  ASSERT_EQ(s.streams.size(), 1u);
  EXPECT_EQ(last_output()->target, Target(Target::Stream{"rtmp://b.example/live", "secret-key-2"}));
  EXPECT_FALSE(s.dialog);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->find("secret-key-1"), std::string::npos) << *s.toast;
  EXPECT_EQ(s.settings.destinations[1].url, "  rtmp://a.example/live  ");

  send(Message::ToggleStream{});
  EXPECT_TRUE(s.streams.empty());
  EXPECT_EQ(last_output()->stops, 1);
}

TEST_F(OutputMessages, DestinationChangesAreSavedAndANewPlatformKeepsKeyAndSwitch) {
  Studio& s = start();
  enable(2, "rtmp://mine/live", "abc");
  send(Message::DestinationChanged{2, Field::Platform{Platform::Twitch}});
  const auto& d = s.settings.destinations[2];
  EXPECT_TRUE(d.enabled);
  EXPECT_EQ(d.key, "abc");
  EXPECT_EQ(d.platform, Platform::Twitch);
  EXPECT_EQ(d.url, default_url(Platform::Twitch));
  EXPECT_EQ(load_settings(settings_file()).settings.destinations, s.settings.destinations);

  const auto before = s.settings.destinations;
  send(Message::DestinationChanged{before.size(), Field::Enabled{true}});
  send(Message::DestinationChanged{1000, Field::Key{"x"}});
  EXPECT_EQ(s.settings.destinations, before);
}

TEST_F(OutputMessages, TheFolderAndContainerAreSavedAtOnceAndMirroredIntoTheSettingsDialog) {
  Studio& s = start();
  s.dialog = Dialog::Settings{s.settings, SettingsTab::Outputs};
  send(Message::RecordFolderPicked{root() / "shows"});
  send(Message::SetContainer{media::Container::Mkv});
  send(Message::RecordFolderPicked{std::nullopt});
  const auto& edited = s.dialog->get_if<Dialog::Settings>()->edited;
  for (const AppSettings* settings : std::vector<const AppSettings*>{&s.settings, &edited}) {
    EXPECT_EQ(settings->record_folder, root() / "shows");
    EXPECT_EQ(settings->dazeraredid_folder, root() / "shows");
    EXPECT_EQ(settings->container, media::Container::Mkv);
  }
  const auto saved = load_settings(settings_file()).settings;
  EXPECT_EQ(saved.dazeraredid_folder, root() / "shows");
  EXPECT_EQ(saved.container, media::Container::Mkv);

  send(Message::ToggleRecord{});
  EXPECT_EQ(path_of(*last_output()).extension(), ".mkv");
}

TEST_F(OutputMessages, ExtrasToggleWithTheirTargets) {
  Studio& s = start();
  env().set("XDG_RUNTIME_DIR", (root() / "run").string());
  std::filesystem::create_directories(root() / "run");
  send(Message::ToggleExtra{Extra::LiveLan});
  ASSERT_TRUE(s.extras.contains(Extra::LiveLan));
  EXPECT_EQ(last_output()->target, Target(Target::Hls{root() / "run" / "zelvan-livelan"}));
  send(Message::ToggleExtra{Extra::VirtualCamera});
  EXPECT_EQ(last_output()->target, Target(Target::VirtualCamera{s.settings.virtual_camera}));
  send(Message::ToggleExtra{Extra::Ndi});
  EXPECT_EQ(last_output()->target, Target(Target::Ndi{s.settings.ndi_name}));
  send(Message::ToggleExtra{Extra::VirtualCamera});
  EXPECT_FALSE(s.extras.contains(Extra::VirtualCamera));
  EXPECT_EQ(media->outputs()[1]->stops, 1);
}

TEST_F(OutputMessages, QuittingWhileRecordingAsksFirstThenFinishesTheFile) {
  Studio& s = start_in_folder();
  send(Message::ToggleRecord{});
  send(Message::CloseRequested{*s.main_window});
  ASSERT_TRUE(s.dialog);
  EXPECT_TRUE(s.dialog->is<Dialog::QuitConfirm>());

  send(Message::QuitConfirmed{});
  EXPECT_EQ(last_output()->stops, 1);
  EXPECT_FALSE(s.dialog);
  send(Message::Tick{});
  EXPECT_TRUE(std::ranges::find(services.calls, "exit") == services.calls.end()) << "the file is still finishing";
  last_output()->set_status(media::OutputStatus::Stopped);
  send(Message::Tick{});
  EXPECT_EQ(services.calls.back(), "exit");
}

TEST_F(OutputMessages, QuittingGivesUpWaitingAfterEightSeconds) {
  Studio& s = start_in_folder();
  send(Message::ToggleStream{});  // opens the dialog: nothing enabled
  send(Message::ToggleRecord{});
  send(Message::QuitConfirmed{});
  clock.advance(std::chrono::milliseconds(7900));
  send(Message::Tick{});
  EXPECT_TRUE(std::ranges::find(services.calls, "exit") == services.calls.end());
  clock.advance(std::chrono::milliseconds(200));
  send(Message::Tick{});
  EXPECT_EQ(services.calls.back(), "exit");
  EXPECT_FALSE(s.recording);
}

TEST_F(OutputMessages, QuittingWithNothingRunningEndsAtOnce) {
  Studio& s = start();
  send(Message::CloseRequested{*s.main_window});
  EXPECT_EQ(services.calls, std::vector<std::string>{"exit"});
}

}  // namespace
}  // namespace zelvan::studio::testing
