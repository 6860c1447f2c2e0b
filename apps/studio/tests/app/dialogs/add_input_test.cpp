// Adding inputs through update: the add-input dialog's steps, every kind, the device choices
// (over the media tests' fake capture devices), the file choosers and their answers, the mix input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../studio_fixture.hpp"
#include "app/dialogs/add_input/view.hpp"
#include "app/ops/refresh.hpp"
#include "zelvan/media/device_names.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/testing/environment.hpp"
#include "zelvan/media/testing/fake_devices.hpp"
#include "zelvan/ui/file_dialog.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fd = ui::file_dialog;
using K = media::SourceKind;
using M = Message;

class AddInputTest : public StudioTest {
 protected:
  void TearDown() override {
    fd::set_chooser({});
    StudioTest::TearDown();
  }
  // The engine's configuration of the input added last.
  InputConfig last() const { return studio->engine->input_configs().back(); }
  std::size_t count() const { return studio->engine->input_configs().size(); }
  const Dialog::AddInput& dialog() const { return *studio->dialog->get_if<Dialog::AddInput>(); }
  // Answers every file dialog with `paths`.
  void answer(std::vector<Path> paths) {
    fd::set_chooser([paths](const fd::Request&) { return paths; });
  }
};

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

TEST_F(AddInputTest, OpensFreshAndEachKindStartsWithItsPresetAddress) {
  media::testing::fake_devices();
  start();
  send(M::OpenAddInput{});
  EXPECT_TRUE(dialog().devices.empty());
  EXPECT_EQ(dialog().url, "");
  EXPECT_EQ(dialog().title, media::TitleSpec{});
  EXPECT_TRUE(dialog().transparent);
  EXPECT_FALSE(dialog().kind);

  const std::vector<std::pair<AddKind, std::string>> presets{
      {AddKind::DataTitle, "http://127.0.0.1:8088/api/current"},
      {AddKind::TemplateLive, "http://127.0.0.1:8089/api/title/current"},
      {AddKind::Browser, "https://"},
      {AddKind::Stream, ""},
      {AddKind::Color, ""},
      {AddKind::Title, ""},
  };
  for (const auto& [kind, url] : presets) {
    send(M::AddUrlChanged{"rtmp://typed/before"});
    send(M::AddKindChosen{kind});
    EXPECT_EQ(dialog().kind, kind);
    EXPECT_EQ(dialog().url, url) << name(kind);
    EXPECT_TRUE(dialog().devices.empty()) << "only cameras and microphones list devices";
  }
}

TEST_F(AddInputTest, AddressKindsTrimTheAddressIgnoreABlankAndClose) {
  start();
  struct Case {
    AddKind kind;
    Message add;
    K expected;
  };
  const std::vector<Case> cases{
      {AddKind::Stream, M::AddStream{}, K::Stream{"rtmp://host/app"}},
      {AddKind::DataTitle, M::AddDataTitle{}, K::DataTitle{"rtmp://host/app", media::TitleLayout::LowerThird}},
      {AddKind::TemplateLive, M::AddTemplateLive{}, K::TemplateLive{"rtmp://host/app"}},
      {AddKind::Browser, M::AddBrowser{}, K::Browser{"rtmp://host/app", true}},
  };
  for (const auto& c : cases) {
    send(M::OpenAddInput{});
    send(M::AddKindChosen{c.kind});
    const auto before = count();
    send(M::AddUrlChanged{" \t "});
    send(c.add);
    EXPECT_EQ(count(), before) << "a blank address adds nothing";
    EXPECT_TRUE(studio->dialog);
    send(M::AddUrlChanged{"  rtmp://host/app \n"});
    send(c.add);
    ASSERT_EQ(count(), before + 1);
    EXPECT_EQ(last().kind, c.expected);
    EXPECT_FALSE(studio->dialog);
  }
  // Without the dialog the add messages do nothing.
  const auto before = count();
  send(M::AddStream{});
  send(M::AddUrlChanged{"rtmp://x"});
  EXPECT_EQ(count(), before);
}

TEST_F(AddInputTest, BrowserWithoutTypingAddsTheBareSchemeWithTheTransparentFlag) {
  start();
  send(M::OpenAddInput{});
  send(M::AddKindChosen{AddKind::Browser});
  send(M::AddTransparent{false});
  send(M::AddBrowser{});
  EXPECT_EQ(last().kind, (K::Browser{"https://", false}));
}

TEST_F(AddInputTest, NewInputsTakeTheDefaultsAndSoundOnlyOnesDoNotFollowVideo) {
  start();
  struct Case {
    Message add;
    K kind;
    bool follows;
  };
  const std::vector<Case> cases{
      {M::AddColor{{1, 2, 3, 4}}, K::Color{{1, 2, 3, 4}}, true},
      {M::AddTestPattern{}, K::TestPattern{}, true},
      {M::AddScreen{}, K::Screen{}, true},
      {M::AddSystemAudio{}, K::SystemAudio{}, false},
      {M::AddDevice{"Desk mic"}, K::Microphone{"Desk mic"}, false},
  };
  for (const auto& c : cases) {
    send(M::OpenAddInput{});
    send(c.add);
    EXPECT_FALSE(studio->dialog);
    InputConfig expected;
    expected.name = c.kind.default_name([](std::string_view key) { return i18n::t(key); });
    expected.kind = c.kind;
    expected.audio_follows_video = c.follows;
    EXPECT_EQ(last(), expected) << c.kind.name();
  }
}

TEST_F(AddInputTest, CameraTakesItsMatchingMicrophoneOnlyFromTheCameraStep) {
  media::testing::fake_devices();
  start();
  send(M::OpenAddInput{});
  send(M::AddKindChosen{AddKind::Camera});
  EXPECT_TRUE(dialog().devices_ready);
  EXPECT_EQ(dialog().devices, media::devices::list("Video/Source"));
  EXPECT_TRUE(has(dialog().devices, "Nova HD Webcam Q20"));
  EXPECT_TRUE(has(dialog().devices, "Twin Cam"));
  EXPECT_FALSE(has(dialog().devices, "Nova HD Webcam Q20 Analog Stereo")) << "a microphone";
  send(M::AddDevice{"Nova HD Webcam Q20"});
  EXPECT_EQ(last().kind, (K::Camera{"Nova HD Webcam Q20", "Nova HD Webcam Q20 Analog Stereo"}));
  EXPECT_TRUE(last().audio_follows_video);

  // No microphone shares a word with this camera.
  send(M::OpenAddInput{});
  send(M::AddKindChosen{AddKind::Camera});
  send(M::AddDevice{"Twin Cam"});
  EXPECT_EQ(last().kind, (K::Camera{"Twin Cam", std::nullopt}));

  // The microphone step, and no dialog at all, make microphones.
  send(M::OpenAddInput{});
  send(M::AddKindChosen{AddKind::Microphone});
  EXPECT_EQ(dialog().devices, media::devices::list("Audio/Source"));
  EXPECT_TRUE(has(dialog().devices, "Nova HD Webcam Q20 Analog Stereo"));
  EXPECT_FALSE(has(dialog().devices, "Studio Output Monitor"));
  send(M::AddDevice{"Twin Cam"});
  EXPECT_EQ(last().kind, (K::Microphone{"Twin Cam"}));
  send(M::AddDevice{"Nova HD Webcam Q20"});
  EXPECT_EQ(last().kind, (K::Microphone{"Nova HD Webcam Q20"}));
}

// The device monitor is process-wide, so the time before its first scan is seen in a fresh copy
// of this program, where the fake provider holds the scan until the test lets it go.
class AddInputDeviceScan : public AddInputTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddInputTest::SetUp();
  }
  // Runs in the copy: opens the dialog on `kind` while the scan is held, then lets the scan go
  // and refreshes. Exits 0 when the dialog searched first and then showed `then_shown`, with the
  // monitor's list of `device_class` as its devices.
  [[noreturn]] void search_then(AddKind kind, std::string_view device_class, const std::string& then_shown) {
    std::string problems;
    const auto shows = [&](const std::string& text) {
      return ui::inspect::find_text(dialogs::add_input_body(dialog()).node(), text) != nullptr;
    };
    {
      media::testing::DeviceScanHold hold;
      start();
      send(M::OpenAddInput{});
      send(M::AddKindChosen{kind});
      if (dialog().devices_ready || !dialog().devices.empty()) problems += "ready before the scan; ";
      if (!shows(i18n::t("studio.add.searching"))) problems += "not searching; ";
      refresh(*studio);
      if (!shows(i18n::t("studio.add.searching"))) problems += "not searching after a refresh; ";
    }
    if (!media::devices::wait_ready(media::testing::long_wait)) problems += "the monitor never ran; ";
    refresh(*studio);
    if (!dialog().devices_ready) problems += "not ready; ";
    if (dialog().devices != media::devices::list(device_class)) problems += "not the monitor's devices; ";
    if (!shows(then_shown)) problems += "\"" + then_shown + "\" not shown; ";
    if (shows(i18n::t("studio.add.searching"))) problems += "still searching; ";
    std::fputs(problems.c_str(), stderr);
    mixer.reset();
    studio.reset();
    TearDown();  // the copy ends here: its temporary home goes now
    std::exit(problems.empty() ? 0 : 1);
  }
};

TEST_F(AddInputDeviceScan, SearchesUntilTheMonitorRunsThenRefreshListsItsDevices) {
  EXPECT_EXIT(
      {
        media::testing::register_fake_devices();
        search_then(AddKind::Microphone, "Audio/Source", "Nova HD Webcam Q20 Analog Stereo");
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AddInputDeviceScan, SearchesUntilTheMonitorRunsThenFindsNoDevices) {
  EXPECT_EXIT(
      {
        media::testing::register_no_devices();
        search_then(AddKind::Camera, "Video/Source", i18n::t("studio.add.no_devices"));
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AddInputTest, TitleIsComposedInTheDialogAndAddedAsACopy) {
  start();
  send(M::AddTitleChanged{TitleField::Headline{"ignored"}});  // no dialog
  send(M::OpenAddInput{});
  send(M::AddKindChosen{AddKind::Title});
  send(M::AddTitleChanged{TitleField::Headline{"Ada"}});
  send(M::AddTitleChanged{TitleField::Subline{"Host"}});
  send(M::AddTitleChanged{TitleField::Layout{media::TitleLayout::TopBanner}});
  send(M::AddTitleChanged{TitleField::Accent{{160, 80, 220}}});
  media::TitleSpec expected;
  expected.headline = "Ada";
  expected.subline = "Host";
  expected.layout = media::TitleLayout::TopBanner;
  expected.accent_rgb = {160, 80, 220};
  EXPECT_EQ(dialog().title, expected);
  send(M::AddTitle{});
  EXPECT_EQ(last().kind, K(expected));
  EXPECT_FALSE(studio->dialog);
}

TEST_F(AddInputTest, FileChoosersAskWithTheirFiltersAndAddWhatIsChosen) {
  start();
  send(M::OpenAddInput{});
  answer({"/media/clip.mp4"});
  send_answered(M::PickFile{});
  EXPECT_EQ(last().kind, (K::File{"/media/clip.mp4", true}));
  EXPECT_FALSE(studio->dialog);
  // The dialog may be gone by the time the answer comes: it still adds.
  answer({"/media/logo.webp"});
  send_answered(M::PickImage{});
  EXPECT_EQ(last().kind, (K::Image{"/media/logo.webp"}));
  answer({"/media/a.mp4", "/media/b.png"});
  send_answered(M::PickPlaylist{});
  EXPECT_EQ(last().kind, (K::Playlist{{"/media/a.mp4", "/media/b.png"}, 8, true}));
  answer({"/media/talk.pdf"});
  send_answered(M::PickPresentation{});
  EXPECT_EQ(last().kind, (K::Presentation{"/media/talk.pdf"}));

  ASSERT_EQ(services.requests.size(), 4u);
  const auto& file = services.requests[0];
  EXPECT_EQ(file.title, "Choose a file");
  EXPECT_EQ(file.mode, fd::Mode::OpenFile);
  ASSERT_EQ(file.filters.size(), 1u);
  EXPECT_EQ(file.filters[0].name, "Media files");
  EXPECT_EQ(file.filters[0].patterns.size(), 15u);
  EXPECT_EQ(file.filters[0].patterns.back(), "*.aac");
  EXPECT_EQ(services.requests[1].filters[0],
            (fd::Filter{"Images", {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.bmp", "*.gif"}}));
  EXPECT_EQ(services.requests[2].mode, fd::Mode::OpenFiles);
  EXPECT_EQ(services.requests[2].filters[0].patterns.size(), 12u);
  EXPECT_EQ(services.requests[3].filters[0],
            (fd::Filter{"Presentation (PowerPoint / PDF)", {"*.pptx", "*.ppt", "*.odp", "*.key", "*.pdf"}}));
}

TEST_F(AddInputTest, CancelledChoosersAddNothingAndKeepTheDialog) {
  start();
  send(M::OpenAddInput{});
  const auto before = count();
  for (const Message& pick : {M(M::PickFile{}), M(M::PickImage{}), M(M::PickPlaylist{}), M(M::PickPresentation{}),
                              M(M::PickTemplate{})})
    send_answered(pick);
  EXPECT_EQ(count(), before);
  EXPECT_TRUE(studio->dialog);
  EXPECT_EQ(services.requests.size(), 5u);
}

TEST_F(AddInputTest, TemplateIsAddedWithItsDefaultValues) {
  start();
  const auto [preset_name, preset] = media::presets().front();
  const auto path = root() / "lower.zvtitle";
  ASSERT_TRUE(preset.save(path));
  answer({path});
  send_answered(M::PickTemplate{});
  ASSERT_EQ(services.requests.back().filters[0], (fd::Filter{"Zelvan (Titles)", {"*.zvtitle"}}));
  const InputConfig config = last();
  const auto* added = config.kind.get_if<K::Template>();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->path, path);
  const auto defaults = preset.default_values();
  EXPECT_EQ(added->values, (std::map<std::string, std::string>(defaults.begin(), defaults.end())));
  EXPECT_FALSE(added->values.empty());
}

TEST_F(AddInputTest, ABadTemplateIsToastedWithItsCausesAndAddsNothing) {
  start();
  const auto before = count();
  const auto not_json = root() / "notes.zvtitle";
  write("notes.zvtitle", "{\"format\": ");
  const auto fifo = root() / "pipe.zvtitle";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {not_json, fifo, root() / "missing.zvtitle"}) {
    studio->toast.reset();
    send(M::TemplatePicked{path});  // a FIFO must not hang the window
    EXPECT_EQ(count(), before);
    ASSERT_TRUE(studio->toast) << path;
    EXPECT_FALSE(studio->toast->empty());
  }
  EXPECT_NE(studio->toast->find("No such file"), std::string::npos) << *studio->toast;
}

TEST_F(AddInputTest, MixIsAddedAndItsEditDialogOpensAtOnce) {
  start();
  send(M::OpenAddInput{});
  send(M::AddMix{});
  const InputConfig mix = last();
  EXPECT_EQ(mix.name, "Mix (mini switcher)");
  EXPECT_EQ(mix.kind, (K::Color{{0, 0, 0, 255}}));
  EXPECT_EQ(mix.submix, SubMix{});
  EXPECT_TRUE(mix.audio_follows_video);
  ASSERT_TRUE(studio->dialog);
  const auto& edit = *studio->dialog->get_if<Dialog::EditInput>();
  EXPECT_EQ(edit.id, studio->inputs.back().id);
  EXPECT_EQ(edit.config, mix);
  EXPECT_EQ(edit.tab, EditTab::General);
}

TEST_F(AddInputTest, RemoveAndMoveGoToTheEngine) {
  Studio& s = start();
  send(M::AddScreen{});
  refresh(s);
  const auto ids = [&] {
    std::vector<std::uint64_t> out;
    for (const auto& i : s.engine->inputs()) out.push_back(i.id);
    return out;
  };
  const auto first = ids();
  ASSERT_EQ(first.size(), 3u);
  send(M::MoveInput{first[2], -5});
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{first[2], first[0], first[1]}));
  send(M::Remove{first[0]});
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{first[2], first[1]}));
}

}  // namespace
}  // namespace zelvan::studio::testing
