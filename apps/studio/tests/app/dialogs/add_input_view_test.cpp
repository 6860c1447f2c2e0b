// The add-input dialog's body and the title form, read through their element trees.
#include <gtest/gtest.h>

#include "../view_probe.hpp"
#include "app/dialogs/add_input/view.hpp"
#include "app/dialogs/title_form.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;
using M = Message;

std::vector<const ui::detail::ButtonNode*> buttons(const Node& root) {
  std::vector<const ui::detail::ButtonNode*> out;
  for (const Node* n : of_kind(root, Kind::Button)) out.push_back(static_cast<const ui::detail::ButtonNode*>(n));
  return out;
}

std::string sent(const ui::detail::ButtonNode& b) { return debug_of(b.on_press); }

TEST(AddInputView, SeventeenKindTilesInOrderNeverLit) {
  const El view = dialogs::add_input_body(Dialog::AddInput{});
  const auto all = buttons(view.node());
  ASSERT_EQ(all.size(), 17u);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Camera", "AddKindChosen(Camera)"},
      {"Video / audio file", "PickFile"},
      {"Image", "PickImage"},
      {"Playlist", "PickPlaylist"},
      {"Presentation (PowerPoint / PDF)", "PickPresentation"},
      {"Title", "AddKindChosen(Title)"},
      {"Microphone", "AddKindChosen(Microphone)"},
      {"Computer sound", "AddSystemAudio"},
      {"Network stream", "AddKindChosen(Stream)"},
      {"Web page", "AddKindChosen(Browser)"},
      {"Screen capture", "AddScreen"},
      {"Mix (mini switcher)", "AddMix"},
      {"Colour", "AddKindChosen(Color)"},
      {"Test pattern", "AddTestPattern"},
      {"Comments / live data", "AddKindChosen(DataTitle)"},
      {"Title template (Zelvan (Titles))", "PickTemplate"},
      {"Live title (Zelvan (Titles))", "AddKindChosen(TemplateLive)"},
  };
  const auto secondary = ui::button_style::secondary(ui::zelvan_theme(), ui::ButtonStatus::Active);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_NE(ui::inspect::find_text(*all[i], expected[i].first), nullptr) << i;
    EXPECT_EQ(sent(*all[i]), expected[i].second);
    EXPECT_EQ(all[i]->width, ui::Length(112.0f));
    EXPECT_EQ(all[i]->height, ui::Length(116.0f));
    EXPECT_EQ(look(*all[i]), secondary);
  }
  // The wrapping row: 6 between tiles and between lines.
  const auto* wrap = static_cast<const ui::detail::WrapNode*>(of_kind(view.node(), Kind::Wrap).front());
  EXPECT_EQ(wrap->spacing, 6);
  EXPECT_EQ(wrap->line_spacing, 6);
  EXPECT_NE(ui::inspect::find_text(view.node(), i18n::t("studio.add.ndi_hint")), nullptr);
}

TEST(AddInputView, DeviceStepSearchesThenFindsNoneThenListsDevices) {
  Dialog::AddInput d;
  d.kind = AddKind::Camera;
  EXPECT_NE(ui::inspect::find_text(dialogs::add_input_body(d).node(), "Looking for devices…"), nullptr);
  d.devices_ready = true;
  const El none = dialogs::add_input_body(d);
  EXPECT_NE(ui::inspect::find_text(none.node(), i18n::t("studio.add.no_devices")), nullptr);
  EXPECT_EQ(ui::inspect::find_text(none.node(), "Looking for devices…"), nullptr);
  d.devices = {"Nova HD Webcam Q20", "Twin Cam"};
  const El listed = dialogs::add_input_body(d);
  EXPECT_EQ(pressed(listed, "Twin Cam"), R"(AddDevice("Twin Cam"))");
  EXPECT_EQ(button_showing(listed.node(), "Nova HD Webcam Q20")->width, ui::Length(ui::Fill));
  EXPECT_EQ(ui::inspect::find_text(listed.node(), i18n::t("studio.add.no_devices")), nullptr);
}

TEST(AddInputView, EnterInAnAddressFieldSendsTheKindsAdd) {
  const std::vector<std::pair<AddKind, std::string>> cases{{AddKind::Stream, "AddStream"},
                                                           {AddKind::Browser, "AddBrowser"},
                                                           {AddKind::DataTitle, "AddDataTitle"},
                                                           {AddKind::TemplateLive, "AddTemplateLive"}};
  for (const auto& [kind, add] : cases) {
    Dialog::AddInput d;
    d.kind = kind;
    d.url = "rtmp://typed";
    const El view = dialogs::add_input_body(d);
    const auto inputs = of_kind(view.node(), Kind::TextInput);
    ASSERT_EQ(inputs.size(), 1u);
    const auto& field = static_cast<const ui::detail::TextInputNode&>(*inputs[0]);
    EXPECT_EQ(field.value, "rtmp://typed");
    EXPECT_EQ(debug_of(field.on_submit), add);
    EXPECT_EQ(pressed(view, "Add"), add);
    EXPECT_EQ(debug_of(field.on_input("x")), "AddUrlChanged(****)");
  }
}

TEST(AddInputView, ColourSwatchesAreGreyFramedSquares) {
  Dialog::AddInput d;
  d.kind = AddKind::Color;
  const El view = dialogs::add_input_body(d);
  const auto all = buttons(view.node());
  ASSERT_EQ(all.size(), 17u + 8u);
  const auto* black = all[17];
  EXPECT_EQ(sent(*black), "AddColor([0, 0, 0, 255])");
  EXPECT_EQ(sent(*all[24]), "AddColor([60, 60, 60, 255])");
  const auto style = look(*all[20]);
  EXPECT_EQ(style.background, ui::Color::rgb8(0, 177, 64));
  EXPECT_EQ(style.border, (ui::Border{ui::Color::rgb8(138, 144, 160), 1, 4}));
  const Node* area = black->children.front().get();
  EXPECT_EQ(area->width, ui::Length(36.0f));
  EXPECT_EQ(area->height, ui::Length(36.0f));
}

TEST(TitleForm, AccentSwatchesMarkTheCurrentOneAndReportThroughOnChange) {
  media::TitleSpec title;
  title.accent_rgb = {224, 48, 58};
  title.layout = media::TitleLayout::Centered;
  const El form = dialogs::title_editor(title, &Message::add_title_changed);
  const auto all = buttons(form.node());
  ASSERT_EQ(all.size(), 3u + 6u);
  EXPECT_EQ(look(*all[4]).border, (ui::Border{ui::white, 3, 11}));  // red, the current one
  for (std::size_t i : {3u, 5u, 6u, 7u, 8u})
    EXPECT_EQ(look(*all[i]).border, (ui::Border{ui::Color::rgb8(138, 144, 160), 1, 11})) << i;
  EXPECT_EQ(sent(*all[7]), "AddTitleChanged(Accent([160, 80, 220]))");
  EXPECT_EQ(look(*all[1]).background, ui::Color::rgb8(47, 124, 246)) << "the current layout is lit";
  EXPECT_EQ(pressed(form, "Top"), "AddTitleChanged(Layout(TopBanner))");
  const auto fields = of_kind(form.node(), Kind::TextInput);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(debug_of(static_cast<const ui::detail::TextInputNode&>(*fields[0]).on_input("")),
            R"(AddTitleChanged(Headline("")))");

  // An accent that is none of the six leaves every swatch thin and grey.
  title.accent_rgb = {1, 2, 3};
  const El other = dialogs::title_editor(title, &Message::add_title_changed);
  for (const auto* b : buttons(other.node())) {
    if (b->children.front()->kind == Kind::Space) {
      EXPECT_EQ(look(*b).border.width, 1);
    }
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
