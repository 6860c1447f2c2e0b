// Pictures of the studio's windows, in English and in Hebrew, for review: every case boots the
// real application offscreen, sets the scene and grabs each open window to
// <build>/screenshots/<case>-<language>.png.
#include <gtest/gtest.h>

#include <QImage>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"
#include "input_dialogs.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

InputConfig config(std::string name, media::SourceKind kind) {
  InputConfig c;
  c.name = std::move(name);
  c.kind = std::move(kind);
  return c;
}

// Sixteen inputs of every kind of tile (pictures, a clip with its transport, slides with their
// counter, a sub-mix, a microphone, one with an error, marks), one on program, one on preview,
// one as an overlay, and a failed recording in the banner.
void busy_desk(Harness& h) {
  using K = media::SourceKind;
  std::vector<std::uint64_t> ids;
  auto add = [&](InputConfig c) {
    ids.push_back(h.add_input(std::move(c)));
    return ids.back();
  };
  const auto camera = add(config("Camera 1", K::Camera{"Studio camera", {}}));
  add(config("Camera 2", K::Camera{"Side camera", {}}));
  InputConfig keyed = config("Presenter", K::Camera{"Green screen", {}});
  keyed.effects.chroma.enabled = true;
  keyed.triggers.on_live.push_back(Action::Auto{});
  const auto presenter = add(std::move(keyed));
  const auto clip = add(config("Opening clip", K::File{"/media/opening.mp4", true}));
  const auto slides = add(config("Slides", K::Presentation{"/media/talk.pdf"}));
  InputConfig mix = config("Mini switcher", K::Color{{90, 40, 120, 255}});
  mix.submix = SubMix{{"Camera 1", "Camera 2", "Slides"}, 1};
  add(std::move(mix));
  add(config("Desk microphone", K::Microphone{"Desk microphone"}));
  const auto web = add(config("Scoreboard", K::Browser{"https://scores.example/live", true}));
  InputConfig lower = config("Lower third", K::Title{});
  lower.layers.push_back({"Camera 1"});
  lower.dazeraredid = true;
  add(std::move(lower));
  InputConfig sponsor = config("Sponsor", K::Color{{200, 30, 40, 255}});
  sponsor.overlay_position = OverlayPosition::TopRight;
  const auto overlay = add(std::move(sponsor));
  add(config("Break", K::Color{{0, 71, 187, 255}}));
  add(config("Amber", K::Color{{240, 160, 32, 255}}));
  add(config("Slate", K::Color{{60, 60, 60, 255}}));
  add(config("White", K::Color{{255, 255, 255, 255}}));

  h.source(slides)->set_item(MediaInput::Item{2, 12});
  h.source(web)->set_error("Could not reach scores.example: name not resolved");
  h.engine().play(clip);
  h.engine().set_preview(camera);
  h.engine().transition(TransitionKind::Cut, 0ns);
  h.engine().set_preview(presenter);
  h.engine().toggle_overlay(1, overlay);
  h.fail_recording("Could not write to /recordings/show.mp4: disk full");
  h.script("side_scopes;wait1;preview_last");
  h.step(8);
  h.step(60);  // the clip plays on; its time left moves
}

// Feeds every input's tone for the coming ticks, then runs them and one interface tick.
void step_with_sound(Harness& h, const std::vector<std::uint64_t>& ids, int mixer_ticks) {
  for (const auto id : ids)
    if (const auto source = h.source(id)) source->feed_tone(1600 * (mixer_ticks + 1));
  h.step(mixer_ticks);
}

// Five inputs with sound at different faders, meters and buses, one soloed in the headphones.
std::vector<std::uint64_t> sound_desk(Harness& h) {
  using K = media::SourceKind;
  std::vector<std::uint64_t> ids;
  auto add = [&](std::string name, K kind, float volume) {
    InputConfig c = config(std::move(name), std::move(kind));
    c.volume = volume;
    c.audio_follows_video = false;
    ids.push_back(h.add_input(std::move(c)));
  };
  add("Camera 1", K::Camera{"Studio camera", {}}, 1.0f);
  add("Presenter microphone", K::Microphone{"Desk microphone"}, 1.25f);
  add("Opening clip", K::File{"/media/opening.mp4", true}, 0.707f);
  add("System sound", K::SystemAudio{}, 0.0f);
  add("Guest", K::Camera{"Side camera", {}}, 0.5f);
  Engine& e = h.engine();
  e.toggle_mute(ids[4]);
  e.toggle_bus(ids[1], 1);
  e.toggle_bus(ids[1], 3);
  e.toggle_bus(ids[2], 2);
  e.toggle_audio_follow(ids[2]);
  e.set_master_volume(0.9f);
  e.set_bus_volume(1, 0.8f);
  e.set_bus_volume(3, 1.2f);
  e.toggle_bus_mute(2);
  (void)e.set_headphones(true, MonitorSource::Solo{ids[1]}, 0.8f);
  e.set_preview(ids[0]);
  e.transition(TransitionKind::Cut, 0ns);
  e.play(ids[2]);
  for (int i = 0; i < 3; ++i) step_with_sound(h, ids, 8);
  return ids;
}

void mixer_tab(Harness& h) {
  sound_desk(h);  // the Mixer tab is the first shown
}

void buses_tab(Harness& h) {
  const auto ids = sound_desk(h);
  h.script("side_buses");
  step_with_sound(h, ids, 1);
}

// The program holds a dark blue picture with a red box in its corner.
void scopes_tab(Harness& h) {
  InputConfig sponsor = config("Sponsor", media::SourceKind::Color{{200, 30, 40, 255}});
  sponsor.overlay_position = OverlayPosition::TopRight;
  const auto overlay = h.add_input(std::move(sponsor));
  h.engine().set_preview(h.studio().inputs[1].id);
  h.engine().transition(TransitionKind::Cut, 0ns);
  h.engine().toggle_overlay(0, overlay);
  h.script("side_scopes");
  for (int i = 0; i < 6; ++i) h.step(8);
}

// Clipping sound, a failed recording and an input error, raised a while ago.
void alerts_tab(Harness& h) {
  const auto ids = sound_desk(h);
  h.engine().set_master_volume(1.4f);
  h.engine().set_volume(ids[0], 1.4f);
  h.source(ids[4])->set_error("Could not open the device: it is busy");
  h.fail_recording("Could not write to /recordings/show.mp4: disk full");
  h.script("side_alerts");
  do step_with_sound(h, ids, 8);
  while (h.studio().ticks % 15 != 0);
  for (int i = 0; i < 14; ++i) step_with_sound(h, ids, 8);  // the alerts age by a few seconds
}

// A stinger playing while a recording runs without sound on air, one stream live and one
// starting, and a failed recording still listed.
void on_air(Harness& h) {
  using D = DestinationField;
  h.engine().set_stinger(2, StingerConfig{"/clips/sting.webm", 0.5f});
  h.send(Message::DestinationChanged{0, D::Enabled{true}});
  h.send(Message::DestinationChanged{0, D::Url{"rtmp://192.168.1.20:1935/live"}});
  h.send(Message::DestinationChanged{0, D::Key{"live_secret"}});
  h.send(Message::DestinationChanged{1, D::Enabled{true}});
  h.send(Message::DestinationChanged{1, D::Url{"rtmps://live.example.com/app"}});
  h.send(Message::ToggleRecord{});
  h.send(Message::ToggleStream{});
  for (std::size_t i : {0u, 1u}) h.outputs()[i]->set_status(media::OutputStatus::Live);
  h.fail_recording("Could not write to /recordings/iso.mp4: disk full");
  h.send(Message::Preview{h.studio().inputs.at(1).id});
  h.send(Message::Stinger{2});
  h.step(40);
}

void stream_dialog(Harness& h) {
  h.send(Message::DestinationChanged{0, DestinationField::Enabled{true}});
  h.send(Message::DestinationChanged{0, DestinationField::Key{"live_secret"}});
  h.send(Message::OpenStream{});
  h.step();
}

void quit_dialog(Harness& h) {
  h.send(Message::ToggleRecord{});
  h.step();
  h.send(Message::CloseRequested{*h.studio().main_window});
  h.step();
}

// Closing a show with an input added since it started: the question offers to save it.
void unsaved_quit_dialog(Harness& h) {
  h.send(Message::AddColor{{0, 71, 187, 255}});
  h.step();
  h.close_main_window();
  h.step();
}

// The settings dialog over the desk on one tab, with two stingers in its copy.
std::function<void(Harness&)> settings_on(SettingsTab tab) {
  return [tab](Harness& h) {
    h.send(Message::OpenSettings{});
    h.send(Message::StingerPicked{0, "/clips/wipe.webm"});
    h.send(Message::StingerPicked{3, "/clips/logo spin.mov"});
    h.send(Message::SettingsChanged{SettingsField::StingerCut{3, 0.35f}});
    h.send(Message::SettingsTabChosen{tab});
    h.step();
  };
}

// An output window of that kind over the busy desk, once the mixer has drawn its picture.
std::function<void(Harness&)> output_window(OutWindow kind) {
  return [kind](Harness& h) {
    busy_desk(h);
    h.send(Message::OpenWindow{kind});
    h.step(8);
  };
}

struct Case {
  const char* name;
  std::function<void(Harness&)> scene;
};

// Later features add their windows and dialogs here.
const std::vector<Case> cases = [] {
  std::vector<Case> all = {
      {"main-16-inputs", busy_desk},
      {"side-mixer", mixer_tab},
      {"side-buses", buses_tab},
      {"side-scopes", scopes_tab},
      {"side-alerts", alerts_tab},
      {"main-on-air", on_air},
      {"stream-dialog", stream_dialog},
      {"quit-dialog", quit_dialog},
      {"quit-dialog-unsaved", unsaved_quit_dialog},
      {"settings-video", settings_on(SettingsTab::Video)},
      {"settings-outputs", settings_on(SettingsTab::Outputs)},
      {"settings-stingers", settings_on(SettingsTab::Stingers)},
      {"settings-remote", settings_on(SettingsTab::Remote)},
      {"settings-shortcuts", settings_on(SettingsTab::Shortcuts)},
      {"program-window", output_window(OutWindow::Program)},
      {"multiview-window", output_window(OutWindow::MultiView)},
  };
  for (const auto& [name, scene] : input_dialog_scenes()) all.push_back({name, scene});
  return all;
}();

class Screenshots : public zelvan::testing::TempEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
};

TEST_P(Screenshots, EveryCaseGrabsEveryWindow) {
  const std::string language = GetParam();
  env().set("LANGUAGE", language);
  env().unset("ZELVAN_UI_SCRIPT");
  for (const Case& c : cases) {
    Harness h;
    ASSERT_EQ(i18n::current_language().code, language);
    c.scene(h);
    const auto files = h.grab(ZELVAN_SCREENSHOTS_DIR, c.name, language);
    ASSERT_FALSE(files.empty()) << c.name;
    for (const auto& file : files) EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull()) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "he"));

// The main window at the least size the studio allows and at full HD, in English, in German,
// whose words are long, and in Japanese, whose lines break between any two characters:
// <case>-<width>x<height>-<language>.png.
class SizedScreenshots : public Screenshots {};

TEST_P(SizedScreenshots, MainWindowAtTheLeastSizeAndAtFullHd) {
  const std::string language = GetParam();
  env().set("LANGUAGE", language);
  env().unset("ZELVAN_UI_SCRIPT");
  const std::vector<Case> sized = {{"main-16-inputs", busy_desk},
                                   {"main-on-air", on_air},
                                   {"quit-dialog-unsaved", unsaved_quit_dialog},
                                   {"settings-video", settings_on(SettingsTab::Video)}};
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (const Case& c : sized) {
      Harness h;
      c.scene(h);
      h.resize(width, height);
      const auto files = h.grab(ZELVAN_SCREENSHOTS_DIR, fmt::format("{}-{}x{}", c.name, width, height), language);
      ASSERT_EQ(files.size(), 1u) << c.name;
      EXPECT_EQ(QImage(QString::fromStdString(files[0].string())).size(), QSize(width, height)) << files[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SizedScreenshots, ::testing::Values("en", "de", "ja"));

TEST_F(Screenshots, BusyDeskShowsItsSixteenInputsAndTheBanner) {
  env().unset("ZELVAN_UI_SCRIPT");
  Harness h;
  busy_desk(h);
  EXPECT_EQ(h.studio().inputs.size(), 16u);
  EXPECT_EQ(h.studio().thumbnails.size(), 15u);  // every input with a picture
  ASSERT_TRUE(h.studio().error);
  EXPECT_NE(h.studio().error->find("Output stopped"), std::string::npos);
}

}  // namespace
}  // namespace zelvan::studio::testing
