// The settings dialog's body: which choices are lit, what the sliders and texts show, the
// remote links and the binding texts, read from the element tree.
#include <gtest/gtest.h>

#include "app/dialogs/settings/view.hpp"
#include "app/pieces.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;
using ui::detail::SliderNode;

class SettingsViewTest : public ::testing::Test {
 protected:
  SettingsViewTest() {
    dialog.edited.stingers.resize(8);
    dialog.port_text = "8090";
    dialog.encoders_found = {true, false, true, true};
  }
  El body(SettingsTab tab) {
    dialog.tab = tab;
    return dialogs::settings_body(studio, dialog);
  }
  static bool lit(const El& view, std::string_view text) {
    const auto* button = button_showing(view.node(), text);
    EXPECT_NE(button, nullptr) << text;
    return button && look(*button).background == pieces::blue;
  }
  static std::vector<const SliderNode*> sliders(const El& view) {
    std::vector<const SliderNode*> out;
    for (const Node* n : of_kind(view.node(), Kind::Slider)) out.push_back(static_cast<const SliderNode*>(n));
    return out;
  }

  Studio studio;
  Dialog::Settings dialog;
};

TEST_F(SettingsViewTest, VideoChoicesLightTheDraftsFormatOnly) {
  dialog.edited.video = {1920, 1080, 50};
  dialog.edited.bitrate_kbps = 500;
  El view = body(SettingsTab::Video);
  for (const char* text : {"1280×720", "2560×1440", "3840×2160", "1080×1920", "720×1280", "24", "25", "30", "60"})
    EXPECT_FALSE(lit(view, text)) << text;
  EXPECT_TRUE(lit(view, "1920×1080"));
  EXPECT_TRUE(lit(view, "50"));
  EXPECT_EQ(pressed(view, "720×1280"), "SettingsChanged(Video(VideoSettings { width: 720, height: 1280, fps: 50 }))");
  EXPECT_NE(ui::inspect::find_text(view.node(), "Stream quality: 500 kbps"), nullptr);
  const auto bitrate = sliders(view).at(0);
  EXPECT_EQ(bitrate->value, 1000.0f);
  EXPECT_EQ(bitrate->step, 500.0f);
  EXPECT_EQ(debug_of(bitrate->on_change(-3.0f)), "SettingsChanged(Bitrate(0))");

  dialog.edited.video = {1366, 768, 50};  // from a show: no resolution button is lit
  view = body(SettingsTab::Video);
  for (const char* text : {"1280×720", "1920×1080", "720×1280"}) EXPECT_FALSE(lit(view, text)) << text;
}

TEST_F(SettingsViewTest, RecordFolderShowsInvalidBytesAsReplacements) {
  dialog.edited.record_folder = "/rec/\xff" "show";
  const El view = body(SettingsTab::Video);
  const auto* folder = ui::inspect::find_text(view.node(), "/rec/\xEF\xBF\xBDshow");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->font, ui::Font::Monospace);
  EXPECT_EQ(pressed(view, "Change…"), "PickRecordFolder");
  EXPECT_EQ(pressed(view, "MKV"), "SetContainer(Mkv)");
}

TEST_F(SettingsViewTest, MissingEncoderStaysSelectableAndDelayIsCapped) {
  dialog.edited.stream_delay_secs = 90;
  dialog.edited.encoder = media::Encoder::IntelAmd;
  const El view = body(SettingsTab::Outputs);
  EXPECT_EQ(pressed(view, "NVIDIA graphics (not found)"), "SettingsChanged(Encoder(Nvidia))");
  EXPECT_TRUE(lit(view, "Intel / AMD graphics"));
  EXPECT_FALSE(lit(view, "Processor"));
  EXPECT_NE(ui::inspect::find_text(view.node(), "Stream delay: 90 s"), nullptr);
  EXPECT_EQ(sliders(view).at(0)->value, 60.0f);
}

TEST_F(SettingsViewTest, EightStingerCardsWithClampedCutPoints) {
  dialog.edited.stingers = {std::nullopt, StingerConfig{"/clips/wipe.webm", 0.02f}};  // shorter than eight
  const El view = body(SettingsTab::Stingers);
  for (const char* slot : {"S1", "S2", "S3", "S8"}) EXPECT_NE(ui::inspect::find_text(view.node(), slot), nullptr) << slot;
  EXPECT_EQ(pressed(view, "Choose clip…"), "PickStinger(0)");
  EXPECT_NE(ui::inspect::find_text(view.node(), "wipe.webm"), nullptr);
  EXPECT_NE(ui::inspect::find_text(view.node(), "2%"), nullptr);
  EXPECT_EQ(pressed(view, "✕"), "SettingsChanged(StingerClear(1))");
  ASSERT_EQ(sliders(view).size(), 1u);
  EXPECT_FLOAT_EQ(sliders(view)[0]->value, 0.05f);
  EXPECT_EQ(of_kind(view.node(), Kind::Button).size(), 5u + 7u + 2u + 2u);  // tabs, choosers, change and ✕, footer
}

TEST_F(SettingsViewTest, RemoteLinksOnlyWhileTheServerRunsAndNeverWithTheKey) {
  dialog.edited.remote.password = "s3cret";
  El view = body(SettingsTab::Remote);
  EXPECT_EQ(of_kind(view.node(), Kind::TextInput).size(), 2u);
  EXPECT_EQ(ui::inspect::find_text(view.node(), "Web controller"), nullptr);

  studio.remote_url = "http://192.168.1.20:8090//?key=s3cret";
  view = body(SettingsTab::Remote);
  const auto inputs = of_kind(view.node(), Kind::TextInput);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(static_cast<const ui::detail::TextInputNode*>(inputs[0])->value, "8090");
  EXPECT_TRUE(static_cast<const ui::detail::TextInputNode*>(inputs[1])->secure);
  const std::string base = "http://192.168.1.20:8090/";
  for (const std::string path : {"", "telestrator", "livelan", "api?Function=Cut"})
    EXPECT_NE(ui::inspect::find_text(view.node(), base + path), nullptr) << path;
  for (const std::string& text : ui::inspect::texts(view.node())) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  EXPECT_EQ(pressed(view, "Copy"), "CopyText(****)");
  auto copy = ui::inspect::press(view, "Copy");
  EXPECT_EQ(copy->get_if<Message::CopyText>()->text, base);
}

TEST_F(SettingsViewTest, ShortcutRowsShowTheLiveBindings) {
  studio.settings.shortcuts = {{"Ctrl+K", Action::Cut{}}, {"F2", Action::Auto{}}, {"F5", Action::Cut{}}};
  studio.settings.midi = {{"note 1 60", Action::Cut{}}};
  dialog.edited.shortcuts = {{"F12", Action::Cut{}}};  // the copy is not what the rows show
  studio.learn = Action::Auto{};
  const El view = body(SettingsTab::Shortcuts);
  EXPECT_NE(ui::inspect::find_text(view.node(), "Ctrl+K · F5 · 🎹 note 1 60"), nullptr);
  EXPECT_NE(ui::inspect::find_text(view.node(), "Last MIDI message: —"), nullptr);
  const auto* prompt = ui::inspect::find_text(view.node(), "Press a key or MIDI control…");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->color, pieces::amber);
  EXPECT_EQ(of_kind(view.node(), Kind::Row).size() >= 120, true);
  // One ✕ per catalogue row, enabled only where something is bound (Cut and Auto).
  std::size_t clear_buttons = 0, enabled = 0;
  for (const Node* b : of_kind(view.node(), Kind::Button))
    if (ui::inspect::find_text(*b, "✕")) {
      ++clear_buttons;
      enabled += bool(static_cast<const ui::detail::ButtonNode*>(b)->on_press);
    }
  EXPECT_EQ(clear_buttons, 120u);
  EXPECT_EQ(enabled, 2u);
  std::size_t amber_learn = 0;
  for (const Node* b : of_kind(view.node(), Kind::Button))
    if (ui::inspect::find_text(*b, "Learn") && look(*static_cast<const ui::detail::ButtonNode*>(b)).background == pieces::amber)
      ++amber_learn;
  EXPECT_EQ(amber_learn, 1u);

  studio.last_midi = "cc 1 7";
  EXPECT_NE(ui::inspect::find_text(body(SettingsTab::Shortcuts).node(), "Last MIDI message: cc 1 7"), nullptr);
}

TEST_F(SettingsViewTest, TabRowFollowsTheWritingDirection) {
  const El view = body(SettingsTab::Remote);
  EXPECT_TRUE(lit(view, "Remote control"));
  EXPECT_FALSE(lit(view, "Video"));
  EXPECT_EQ(pressed(view, "Shortcuts and MIDI"), "SettingsTabChosen(Shortcuts)");
  EXPECT_EQ(pressed(view, "Apply"), "SettingsApply");
  EXPECT_EQ(pressed(view, "Cancel"), "CloseDialog");
  const auto wraps = of_kind(view.node(), Kind::Wrap);
  ASSERT_FALSE(wraps.empty());
  EXPECT_FALSE(static_cast<const ui::detail::WrapNode*>(wraps[0])->right_to_left);

  const InLanguage hebrew("he");
  const El rtl = body(SettingsTab::Remote);
  // The first tab opens the first line from the right edge: Shortcuts … Video from left to right.
  const auto* tabs = static_cast<const ui::detail::WrapNode*>(of_kind(rtl.node(), Kind::Wrap).at(0));
  EXPECT_TRUE(tabs->right_to_left);
  EXPECT_EQ(tabs->children.size(), 5u);
  EXPECT_NE(ui::inspect::find_text(*tabs->children[0], i18n::t("studio.settings.tab_video")), nullptr);
}

}  // namespace
}  // namespace zelvan::studio::testing
