// Recording through `update`, on synthetic outputs whose status the test moves: file names and
// folders, the saved and failed toasts, the per-input recordings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/alerts/update.hpp"
#include "app/ops/refresh.hpp"
#include "app/outputs/file_names.hpp"
#include "app/outputs/output_messages.hpp"

namespace zelvan::studio::testing {
namespace {

using Target = media::OutputTarget;

TEST(FileSafeNames, LettersAndDigitsOfAnyScriptAndHyphensStay) {
  EXPECT_EQ(outputs::file_safe_name("Cam 1/left"), "Cam_1_left");
  EXPECT_EQ(outputs::file_safe_name("Café-Ünïcode"), "Café-Ünïcode");
  EXPECT_EQ(outputs::file_safe_name("מצלמה ٣"), "מצלמה_٣");
  EXPECT_EQ(outputs::file_safe_name("a.b:c*?\\"), "a_b_c___");
  EXPECT_EQ(outputs::file_safe_name("../etc"), "___etc");
  EXPECT_EQ(outputs::file_safe_name(std::string("x\xff") + "y"), "x_y");
}

TEST_F(OutputMessages, BitRatesFollowWhatTheOutputCarries) {
  struct Case {
    std::uint32_t set, recording, stream, extra;
  };
  for (const auto c : {Case{4500, 8000, 4500, 3000}, Case{12000, 12000, 12000, 3000}}) {
    Studio& s = start_in_folder();
    s.settings.bitrate_kbps = c.set;
    s.settings.stream_delay_secs = 7;
    auto cam = s.inputs[1].config;
    cam.dazeraredid = true;
    s.engine->update_input(s.inputs[1].id, cam);
    refresh(s);
    enable(0, "rtmp://127.0.0.1/live", "k");

    send(Message::ToggleRecord{});
    EXPECT_EQ(last_output()->config.bitrate_kbps, c.recording);
    EXPECT_EQ(last_output()->config.stream_delay_secs, 0u);
    send(Message::ToggleDazerAredid{});
    EXPECT_EQ(last_output()->config.bitrate_kbps, c.recording);
    send(Message::ToggleStream{});
    EXPECT_EQ(last_output()->config.bitrate_kbps, c.stream);
    EXPECT_EQ(last_output()->config.stream_delay_secs, 7u);
    send(Message::ToggleExtra{Extra::Ndi});
    EXPECT_EQ(last_output()->config.bitrate_kbps, c.extra);
    EXPECT_EQ(last_output()->config.width, s.settings.video.width);
    studio.reset();
  }
}

TEST_F(OutputMessages, ARecordingToastsSavedOnlyOnceItsFileIsFinished) {
  Studio& s = start_in_folder();
  send(Message::ToggleRecord{});
  ASSERT_TRUE(s.recording);
  const auto path = path_of(*last_output());
  EXPECT_EQ(path.parent_path(), s.settings.record_folder);
  EXPECT_TRUE(path.filename().string().starts_with("zelvan-"));
  EXPECT_EQ(path.extension(), ".mp4");
  EXPECT_EQ(s.toast, "Recording to " + path.string());

  last_output()->set_status(media::OutputStatus::Live);
  send(Message::ToggleRecord{});
  EXPECT_FALSE(s.recording);
  EXPECT_EQ(last_output()->stops, 1);
  send(Message::Tick{});
  EXPECT_EQ(s.toast, "Recording to " + path.string()) << "still finishing";
  last_output()->set_status(media::OutputStatus::Stopped);
  send(Message::Tick{});
  EXPECT_EQ(s.toast, "Recording saved");
}

TEST_F(OutputMessages, ARecordingThatFailsWhileFinishingToastsItsFailure) {
  Studio& s = start_in_folder();
  send(Message::ToggleRecord{});
  send(Message::ToggleRecord{});
  last_output()->set_status(media::OutputStatus::failed(media::output::friendly_error("disk full")));
  send(Message::Tick{});
  ASSERT_TRUE(s.toast);
  EXPECT_TRUE(s.toast->starts_with("Output stopped: ")) << *s.toast;
  send(Message::Tick{});
  EXPECT_TRUE(s.finishing.empty());
}

TEST_F(OutputMessages, ARecordingNeverReusesAFileName) {
  Studio& s = start_in_folder();
  send(Message::ToggleRecord{});
  const auto first = path_of(*last_output());
  send(Message::ToggleRecord{});
  send(Message::ToggleRecord{});
  const auto second = path_of(*last_output());
  ASSERT_NE(first, second);
  // Within the same second the stamp repeats and the name gets a number.
  if (second.stem().string().starts_with(first.stem().string())) {
    EXPECT_EQ(second.filename(), first.stem().string() + "-2.mp4");
  }

  // A file already there is never overwritten.
  const auto taken = outputs::unused_path(s.settings.record_folder / "zelvan-x.mkv", s.record_paths);
  std::ofstream(s.settings.record_folder / "zelvan-y.mkv") << "old";
  std::set<std::filesystem::path> none;
  EXPECT_EQ(outputs::unused_path(s.settings.record_folder / "zelvan-y.mkv", none).filename(), "zelvan-y-2.mkv");
  EXPECT_EQ(outputs::unused_path(s.settings.record_folder / "zelvan-x.mkv", s.record_paths).filename(),
            "zelvan-x-2.mkv");
  EXPECT_EQ(taken.filename(), "zelvan-x.mkv");
}

TEST_F(OutputMessages, DazerAredidRecordsEachFlaggedInputUnderASafeName) {
  Studio& s = start_in_folder();
  send(Message::ToggleDazerAredid{});
  EXPECT_EQ(s.toast, i18n::t("studio.dazeraredid.none"));
  EXPECT_TRUE(media->outputs().empty());

  for (std::size_t i = 0; i < 2; ++i) {
    auto config = s.inputs[i].config;
    config.dazeraredid = true;
    config.name = "Cam é/1";  // the same safe name twice
    s.engine->update_input(s.inputs[i].id, config);
  }
  refresh(s);
  send(Message::ToggleDazerAredid{});
  ASSERT_EQ(media->outputs().size(), 2u);
  EXPECT_EQ(s.dazeraredid.size(), 2u);
  const auto first = path_of(*media->outputs()[0]), second = path_of(*media->outputs()[1]);
  EXPECT_EQ(first.parent_path(), s.settings.dazeraredid_folder);
  EXPECT_TRUE(first.filename().string().ends_with("-Cam_é_1.mp4")) << first;
  EXPECT_EQ(second.filename(), first.stem().string() + "-2.mp4");
  EXPECT_EQ(*media->outputs()[0]->target.get_if<Target::Record>(), (Target::Record{first, media::Container::Mp4}));
  const auto* source = s.engine->outputs()[1].source.get_if<OutputSource::Input>();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->id, s.inputs[1].id);

  send(Message::ToggleDazerAredid{});
  EXPECT_TRUE(s.dazeraredid.empty());
  EXPECT_EQ(media->outputs()[1]->stops, 1);

  // One input's failure does not keep the other from recording.
  media->fail_next_output("no encoder");
  send(Message::ToggleDazerAredid{});
  EXPECT_EQ(s.dazeraredid.size(), 1u);
  EXPECT_TRUE(s.toast->starts_with("Output stopped: "));
}

TEST_F(OutputMessages, RecordingsMakeTheirMissingFoldersForTheUserOnly) {
  const auto mode = [](const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  Studio& s = start();
  s.settings.record_folder = root() / "home" / "Videos";
  s.settings.dazeraredid_folder = root() / "iso" / "a" / "b";
  auto cam = s.inputs[1].config;
  cam.dazeraredid = true;
  s.engine->update_input(s.inputs[1].id, cam);
  refresh(s);
  const auto before = mode(root());

  send(Message::ToggleRecord{});
  ASSERT_TRUE(s.recording) << s.toast.value_or("");
  EXPECT_EQ(path_of(*last_output()).parent_path(), s.settings.record_folder);
  send(Message::ToggleDazerAredid{});
  ASSERT_EQ(s.dazeraredid.size(), 1u) << s.toast.value_or("");
  for (const auto& made : {root() / "home", root() / "home" / "Videos", root() / "iso", root() / "iso" / "a",
                           root() / "iso" / "a" / "b"})
    EXPECT_EQ(mode(made), 0700u) << made;
  EXPECT_EQ(mode(root()), before) << "a folder already there is left as it is";
}

TEST_F(OutputMessages, ARecordingFolderThatCannotBeMadeStaysInTheAlerts) {
  Studio& s = start();
  write("blocker", "a file where a folder should be");
  s.settings.record_folder = root() / "blocker" / "Videos";
  send(Message::ToggleRecord{});
  EXPECT_FALSE(s.recording);
  EXPECT_TRUE(media->outputs().empty());
  ASSERT_TRUE(s.toast);
  const std::string failure = *s.toast;
  EXPECT_TRUE(failure.starts_with("Output stopped: ")) << failure;
  EXPECT_NE(failure.find("blocker"), std::string::npos) << failure;

  // Long after the toast has gone, the alert is still there.
  clock.advance(std::chrono::seconds(30));
  send(Message::Tick{});
  alerts::evaluate(s);
  EXPECT_NE(s.toast, failure);
  ASSERT_EQ(s.alerts.size(), 1u);
  EXPECT_EQ(s.alerts[0].text, failure);

  // A recording that starts clears it.
  s.settings.record_folder = root() / "rec";
  send(Message::ToggleRecord{});
  ASSERT_TRUE(s.recording);
  alerts::evaluate(s);
  EXPECT_FALSE(std::ranges::any_of(s.alerts, [&](const Alert& a) { return a.text == failure; }));
}

}  // namespace
}  // namespace zelvan::studio::testing
