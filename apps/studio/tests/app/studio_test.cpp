// Building the studio and the messages of the studio as a whole.
#include <gtest/gtest.h>

#include "app/ops/notify.hpp"
#include "app/ops/settings.hpp"
#include "app/settings/file.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(StudioTest, StartsWithTestPatternAndColourAndOpensTheMainWindow) {
  // Read before start(): the clock moves only by hand, so script_due and last_tick can be compared
  // exactly with this moment.
  const auto started = clock.now();
  Studio& s = start();

  ASSERT_EQ(s.inputs.size(), 2u);
  EXPECT_EQ(s.inputs[0].config.name, "Test pattern");
  EXPECT_TRUE(s.inputs[0].config.kind.is<media::SourceKind::TestPattern>());
  EXPECT_TRUE(s.inputs[0].config.muted);
  EXPECT_EQ(s.inputs[1].config.name, "Colour");
  const auto* color = s.inputs[1].config.kind.get_if<media::SourceKind::Color>();
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->rgba, (std::array<std::uint8_t, 4>{20, 40, 90, 255}));
  EXPECT_FALSE(s.inputs[1].config.muted);
  for (const auto& input : s.inputs) {
    EXPECT_EQ(input.config.volume, 1.0f);
    EXPECT_TRUE(input.config.audio_follows_video);
  }
  EXPECT_EQ(s.engine_state.preview, s.inputs[0].id);  // copied by the first refresh

  // The expected value is built in a lambda because the password cannot be known beforehand. It is
  // taken from the studio under test, so the comparison covers the other settings and the password
  // is checked only for its length below.
  EXPECT_EQ(s.settings, [&] {
    auto d = AppSettings::defaults();
    normalise(d);
    d.remote.password = s.settings.remote.password;  // made on the first start
    return d;
  }());
  EXPECT_EQ(s.settings.remote.password.size(), 16u);
  EXPECT_EQ(s.script_due, started + 3s);
  EXPECT_EQ(s.last_tick, started);
  EXPECT_EQ(s.side_panel, SidePanel::Mixer);
  EXPECT_TRUE(s.remote);  // the remote control is on by default

  ASSERT_TRUE(s.main_window);
  // The request to open the window waits in the boot task until it is run here. The task is moved
  // from, so boot_task must not be run again afterwards.
  services.run(std::move(boot_task));
  EXPECT_EQ(services.calls,
            std::vector<std::string>{"open_window " + std::to_string(s.main_window->value) + " 1500x940 asks"});
  // The first start writes back only to keep the password it made.
  EXPECT_TRUE(std::filesystem::exists(settings_file()));
}

TEST_F(StudioTest, SettingsAreNormalisedAndStingersHandedToTheEngine) {
  // The file must be written before start(), which reads it while building the studio. It holds
  // two destinations and ten stinger slots, so one list is too short and the other too long.
  write("config/zelvan/studio-settings.json", R"({
  "destinations": [{"enabled": true, "platform": "Twitch", "url": "rtmp://t/app", "key": "k"},
                   {"enabled": false, "platform": "Srt", "url": "srt://x", "key": ""}],
  "stingers": [null, {"path": "/clips/s.webm", "cut_point": 0.4}, null, null, null, null, null, null, null, null]
})");
  Studio& s = start();

  ASSERT_EQ(s.settings.destinations.size(), 5u);
  EXPECT_EQ(s.settings.destinations[0].key, "k");
  // Missing destinations are filled in by position: indexes 2 to 4 get the defaults for those
  // places. Index 4 is a default Srt entry even though the file already has an Srt entry at index
  // 1, so platforms are not matched up.
  EXPECT_EQ(s.settings.destinations[2], Destination::for_platform(Platform::Kick));
  EXPECT_EQ(s.settings.destinations[3], Destination::for_platform(Platform::CustomRtmp));
  EXPECT_EQ(s.settings.destinations[4], Destination::for_platform(Platform::Srt));
  // The ten stored slots are cut to eight. The clip keeps its index 1, which the engine must see
  // as well.
  ASSERT_EQ(s.settings.stingers.size(), 8u);

  const auto stingers = s.engine->mixer_state().stingers;
  EXPECT_FALSE(stingers[0]);
  ASSERT_TRUE(stingers[1]);
  EXPECT_EQ(stingers[1]->path, "/clips/s.webm");
  EXPECT_EQ(stingers[1]->cut_point, 0.4f);
}

TEST_F(StudioTest, ScriptComesFromTheEnvironment) {
  // Set before start(), which picks up the script. The text splits at semicolons into " cut ", "",
  // " auto " and "": blanks around a command are trimmed and empty parts dropped, which leaves two
  // commands.
  env().set("ZELVAN_UI_SCRIPT", " cut ;; auto ;");
  EXPECT_EQ(start().script, (std::vector<std::string>{"cut", "auto"}));
}

TEST_F(StudioTest, ToastReplacedAndDraftKeptInStep) {
  Studio& s = start();
  notify(s, "first");
  // Moving the clock between the toasts shows that the second one also takes a new time; had the
  // first time been kept, toast_at would be two seconds behind.
  clock.advance(2s);
  notify(s, "second");
  EXPECT_EQ(s.toast, "second");
  EXPECT_EQ(s.toast_at, clock.now());

  s.settings.shortcuts = {{"F1", Action::Cut{}}};
  s.settings.record_folder = "/rec";
  sync_settings_draft(s);  // no dialog: nothing to do
  // The dialog holds its own copy of the settings, here with only the F1 shortcut and the folder
  // /rec. Changes made to s.settings after this line reach it only through sync_settings_draft.
  s.dialog = Dialog::Settings{s.settings, SettingsTab::Remote};
  s.settings.shortcuts.push_back({"F2", Action::Auto{}});
  s.settings.midi = {{"note 1 60", Action::Preview{2}}};
  s.settings.record_folder = "/new";
  s.settings.dazeraredid_folder = "/per-input";
  s.settings.container = media::Container::Mkv;
  s.settings.bitrate_kbps = 9999;  // not one of the settings that change while the dialog is open
  sync_settings_draft(s);
  const auto& edited = s.dialog->get_if<Dialog::Settings>()->edited;
  EXPECT_EQ(edited.shortcuts, s.settings.shortcuts);
  EXPECT_EQ(edited.midi, s.settings.midi);
  EXPECT_EQ(edited.record_folder, "/new");
  EXPECT_EQ(edited.dazeraredid_folder, "/per-input");
  EXPECT_EQ(edited.container, media::Container::Mkv);
  // The draft still has the 4500 it was copied with, not 9999. Synchronising takes over chosen
  // fields only; copying the whole settings would overwrite what the user has edited in the dialog
  // but not yet applied.
  EXPECT_EQ(edited.bitrate_kbps, 4500u);
}

TEST_F(StudioTest, BannerCopyPanelAndDialogMessages) {
  Studio& s = start();
  send(Message::SidePanel{SidePanel::Scopes});
  EXPECT_EQ(s.side_panel, SidePanel::Scopes);

  send(Message::CopyText{"http://10.0.0.2:8090/"});
  EXPECT_EQ(s.toast, "Copied");
  EXPECT_EQ(services.calls, std::vector<std::string>{"clipboard http://10.0.0.2:8090/"});

  s.error = "Output stopped: x";
  // The number names the output the banner is about. Dismissing clears both fields and adds the 9
  // to the dismissed list.
  s.error_output = 9;
  send(Message::DismissError{});
  EXPECT_FALSE(s.error);
  EXPECT_FALSE(s.error_output);
  EXPECT_EQ(s.dismissed, std::vector<std::uint64_t>{9});
  send(Message::DismissError{});  // no output named: nothing more is dismissed
  EXPECT_EQ(s.dismissed, std::vector<std::uint64_t>{9});

  s.dialog = Dialog::Stream{};
  // Closing a dialog must also end a wait for a shortcut, or the next key would be bound with no
  // dialog there to show it.
  s.learn = Action::Cut{};
  send(Message::CloseDialog{});
  EXPECT_FALSE(s.dialog);
  EXPECT_FALSE(s.learn);

  // The clipboard entry from above is still recorded, so it is cleared before the exact comparison
  // below.
  services.calls.clear();
  send(Message::Language{ui::LanguageMessage::Toggle{}});
  EXPECT_TRUE(s.language_menu.open);
  EXPECT_EQ(services.calls, std::vector<std::string>{"focus " + std::string(ui::language_search_id)});
  send(Message::WindowOpened{*s.main_window});
}

TEST_F(StudioTest, ClosingTheMainWindowEndsTheProgramUnlessAnOutputRuns) {
  Studio& s = start();
  // An id far from the main window's stands for some other window. Closing that one closes just
  // the window, while the same message for the main window ends the program.
  const ui::WindowId other{s.main_window->value + 1000};
  send(Message::CloseRequested{other});
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_window " + std::to_string(other.value)});

  services.calls.clear();
  send(Message::CloseRequested{*s.main_window});
  EXPECT_EQ(services.calls, std::vector<std::string>{"exit"});
  EXPECT_FALSE(s.dialog);

  services.calls.clear();
  // A dialog is already open, so the check below also shows that the quit question takes its
  // place.
  s.dialog = Dialog::Stream{};
  ASSERT_TRUE(s.engine->start_output_with({64, 36, 30, 1000, 0, media::Encoder::Cpu},
                                          media::OutputTarget::Record{"/tmp/x.mp4", media::Container::Mp4},
                                          OutputSource::Program{}));
  // With an output running the request asks nothing of the interface; it only puts up the
  // question.
  send(Message::CloseRequested{*s.main_window});
  EXPECT_TRUE(services.calls.empty());
  ASSERT_TRUE(s.dialog);
  EXPECT_TRUE(s.dialog->is<Dialog::QuitConfirm>());

  // The output is asked to stop, and the program ends once it has finished.
  send(Message::QuitConfirmed{});
  EXPECT_TRUE(services.calls.empty());
  // Confirming stops the output once but does not exit yet. The fake output stays running until
  // its status is set by hand, and it is the next Tick that finds it stopped and sends the exit.
  EXPECT_EQ(media->outputs().back()->stops, 1);
  media->outputs().back()->set_status(media::OutputStatus::Stopped);
  send(Message::Tick{});
  EXPECT_EQ(services.calls, std::vector<std::string>{"exit"});
}

TEST_F(StudioTest, LoopTicksEvery33MillisecondsAndHearsKeysAndWindows) {
  // Only the description of what the studio listens to is examined. No event loop runs, so the
  // callbacks in it are called by hand below.
  const auto sources = subscription(start()).sources;
  ASSERT_EQ(sources.timers.size(), 1u);
  EXPECT_EQ(sources.timers[0].period, std::chrono::milliseconds(33));
  EXPECT_EQ(sources.keyboard.size(), 1u);
  ASSERT_EQ(sources.close_requested.size(), 1u);
  ASSERT_EQ(sources.closed.size(), 1u);
  // The callbacks return a message with its type erased. It is unwrapped and turned into text so
  // that kind and contents are compared in one go.
  const auto message = [](ui::AnyMessage m) { return debug_text(ui::detail::take<Message>(std::move(m))); };
  // Different ids, 3 and 4, would show a mix-up between the request to close and the report that a
  // window has closed.
  EXPECT_EQ(message(sources.close_requested[0](ui::WindowId{3})), "CloseRequested(WindowId(3))");
  EXPECT_EQ(message(sources.closed[0](ui::WindowId{4})), "WindowClosed(WindowId(4))");
  EXPECT_EQ(message(sources.keyboard[0](ui::KeyEvent{ui::KeyEvent::Kind::Pressed, ui::Key::of(ui::NamedKey::F1), {}, {}, false})),
            "Key(Pressed(F1))");
}

TEST_F(StudioTest, ClosedOutputWindowIsForgottenAndMultiviewRecomputed) {
  Studio& s = start();
  const ui::WindowId program{s.main_window->value + 1}, multiview{s.main_window->value + 2};
  // The windows are entered straight into the map, without opening any, so the engine's multiview
  // has to be switched on by hand as well.
  s.windows[program] = OutWin{{}, 16.0f / 9.0f, OutWindow::Program, false};
  s.windows[multiview] = OutWin{{}, 16.0f / 9.0f, OutWindow::MultiView, false};
  s.engine->set_multiview(true);

  send(Message::WindowClosed{program});
  EXPECT_EQ(s.windows.size(), 1u);
  // Closing the program window leaves a multiview window in the map, so the engine must go on
  // composing it. Only when that one goes too does multiview turn off.
  EXPECT_TRUE(s.engine->mixer_state().multiview);
  send(Message::WindowClosed{multiview});
  EXPECT_TRUE(s.windows.empty());
  EXPECT_FALSE(s.engine->mixer_state().multiview);
  // WindowClosed reports something that has already happened, so no close_window may be asked for.
  EXPECT_TRUE(services.calls.empty());

  // The main window can vanish without a CloseRequested first, and the program ends then too.
  send(Message::WindowClosed{*s.main_window});
  EXPECT_EQ(services.calls, std::vector<std::string>{"exit"});
}

}  // namespace
}  // namespace zelvan::studio::testing
