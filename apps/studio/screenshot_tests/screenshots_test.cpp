// Pictures of the studio's windows, in English and in Hebrew, for review: every case boots the
// real application offscreen, sets the scene and grabs each open window to
// <build>/screenshots/<case>-<language>.png.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "harness.hpp"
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
const std::vector<Case> cases = {
    {"main-16-inputs", busy_desk},
    {"settings-video", settings_on(SettingsTab::Video)},
    {"settings-outputs", settings_on(SettingsTab::Outputs)},
    {"settings-stingers", settings_on(SettingsTab::Stingers)},
    {"settings-remote", settings_on(SettingsTab::Remote)},
    {"settings-shortcuts", settings_on(SettingsTab::Shortcuts)},
    {"program-window", output_window(OutWindow::Program)},
    {"multiview-window", output_window(OutWindow::MultiView)},
};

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
