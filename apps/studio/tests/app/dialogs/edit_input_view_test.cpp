// The edit-input dialog's tabs, read through their element trees.
#include <gtest/gtest.h>

#include "../view_probe.hpp"
#include "app/dialogs/edit_input/view.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;
using K = media::SourceKind;
using E = EditField;

InputInfo listed(std::uint64_t id, std::string name, K kind) {
  InputInfo info;
  info.id = id;
  info.config.name = std::move(name);
  info.config.kind = std::move(kind);
  return info;
}

// A labelled slider of a tab: its value text and its slider.
struct SliderProbe {
  std::string text;
  const ui::detail::SliderNode* slider = nullptr;
};

SliderProbe slider_labelled(const Node& root, std::string_view label) {
  for (const Node* n : find_all(root, [](const Node& n) { return n.children.size() == 2; })) {
    if (n->children[1]->kind != Kind::Slider) continue;
    const auto texts = child_texts(*n->children[0]);
    if (texts.size() == 2 && texts[0] == label)
      return {texts[1], static_cast<const ui::detail::SliderNode*>(n->children[1].get())};
  }
  return {};
}

class EditView : public ::testing::Test {
 protected:
  EditView() {
    studio.inputs = {listed(1, "Camera 1", K::Camera{"Cam", {}}), listed(2, "Desk mic", K::Microphone{"Mic"}),
                     listed(3, "Slides", K::Presentation{"/talk.pdf"}), listed(4, "Speakers", K::SystemAudio{}),
                     listed(5, "Mix", K::Color{})};
    dialog.id = 5;
    dialog.config = studio.inputs[4].config;
  }
  El view() const { return dialogs::edit_body(studio, dialog); }
  El tab(EditTab tab) {
    dialog.tab = tab;
    return view();
  }
  // The message the slider labelled `label` sends when moved to v.
  std::string moved(const El& v, std::string_view label, float to) {
    const auto probe = slider_labelled(v.node(), label);
    return probe.slider ? debug_of(probe.slider->on_change(to)) : "no slider";
  }
  Studio studio;
  Dialog::EditInput dialog;
};

TEST_F(EditView, TabRowSaveAndCancelAndTheRowMirrorsRightToLeft) {
  const El v = view();
  EXPECT_EQ(pressed(v, "Save"), "EditSave");
  EXPECT_EQ(pressed(v, "Cancel"), "CloseDialog");
  EXPECT_EQ(pressed(v, "Sound"), "EditTabChosen(Sound)");
  EXPECT_EQ(look(*button_showing(v.node(), "General")).background, ui::Color::rgb8(47, 124, 246));
  const auto* wrap = static_cast<const ui::detail::WrapNode*>(of_kind(v.node(), Kind::Wrap).front());
  EXPECT_EQ(wrap->children.size(), 5u);
  EXPECT_FALSE(wrap->right_to_left);
  InLanguage hebrew("he");
  const El mirrored = view();
  EXPECT_TRUE(static_cast<const ui::detail::WrapNode*>(of_kind(mirrored.node(), Kind::Wrap).front())->right_to_left);
}

TEST_F(EditView, MicrophoneGeneralTabHasOnlyTheNameAndRecordSwitch) {
  dialog.config = studio.inputs[1].config;
  const El v = view();
  const auto texts = ui::inspect::texts(v.node());
  EXPECT_EQ(ui::inspect::find_text(v.node(), "Position when used as an overlay"), nullptr);
  EXPECT_EQ(of_kind(v.node(), Kind::TextInput).size(), 1u);
  EXPECT_EQ(of_kind(v.node(), Kind::Checkbox).size(), 1u);
  EXPECT_EQ(of_kind(v.node(), Kind::PickList).size(), 0u);
  EXPECT_EQ(of_kind(v.node(), Kind::Slider).size(), 0u);
  EXPECT_EQ(pressed(v, "Full screen"), std::nullopt);
}

TEST_F(EditView, GeneralTabBlocksByKind) {
  dialog.config = studio.inputs[0].config;  // a camera whose microphone has gone
  dialog.config.kind = K::Camera{"Cam", "Unplugged mic"};
  dialog.audio_devices = {"Desk mic"};
  El v = view();
  const auto lists = of_kind(v.node(), Kind::PickList);
  ASSERT_EQ(lists.size(), 1u);
  const auto& list = static_cast<const ui::detail::PickListNode&>(*lists[0]);
  EXPECT_EQ(list.labels, (std::vector<std::string>{"No sound", "Desk mic"}));
  EXPECT_EQ(list.selected, "Unplugged mic");
  EXPECT_EQ(debug_of(list.on_select(0)), R"(EditChanged(CameraAudio("No sound")))");
  EXPECT_EQ(pressed(v, "Top right"), "EditChanged(Position(TopRight))");

  dialog.config.kind = K::Stream{"rtmp://a"};
  v = view();
  EXPECT_EQ(of_kind(v.node(), Kind::TextInput).size(), 2u) << "the address follows the name, unlabelled";

  dialog.config.kind = K::Playlist{{"a.mp4", "b.png", "c.png"}, 0, true};
  v = view();
  EXPECT_NE(ui::inspect::find_text(v.node(), "3 items"), nullptr);
  const auto secs = slider_labelled(v.node(), "Seconds per picture");
  ASSERT_TRUE(secs.slider);
  EXPECT_EQ(secs.text, "0 s");
  EXPECT_EQ(secs.slider->value, 1) << "held inside 1..60";
  EXPECT_EQ(debug_of(secs.slider->on_change(-3)), "EditChanged(ImageSecs(0))");
  EXPECT_EQ(debug_of(secs.slider->on_change(1e12f)), "EditChanged(ImageSecs(4294967295))");
  EXPECT_EQ(debug_of(secs.slider->on_change(12.9f)), "EditChanged(ImageSecs(12))");

  dialog.config.kind = K::Template{"/gone.zvtitle", {{"name", "Ada"}}};
  dialog.template_fields = {"name", "role"};
  v = view();
  const auto fields = of_kind(v.node(), Kind::TextInput);
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(static_cast<const ui::detail::TextInputNode&>(*fields[1]).value, "Ada");
  EXPECT_EQ(static_cast<const ui::detail::TextInputNode&>(*fields[2]).value, "");
  EXPECT_EQ(debug_of(static_cast<const ui::detail::TextInputNode&>(*fields[2]).on_input("Host")),
            R"(EditChanged(TemplateValue("role", "Host")))");
}

TEST_F(EditView, SourceListsLeaveOutTheCurrentNameAndSoundOnlyInputs) {
  dialog.config.submix = SubMix{{"Slides"}, 0};
  dialog.config.layers = {LayerConfig{"Removed input"}};
  const auto mix_buttons = [&] {
    std::vector<std::string> names;
    const El v = view();
    for (const auto& input : studio.inputs)
      if (const auto* b = button_showing(v.node(), input.config.name); b && b->children.front()->kind == Kind::Text)
        names.push_back(input.config.name);
    return names;
  };
  EXPECT_EQ(mix_buttons(), (std::vector<std::string>{"Camera 1", "Slides"}));
  EXPECT_EQ(look(*button_showing(view().node(), "Slides")).background, ui::Color::rgb8(47, 124, 246));
  EXPECT_EQ(pressed(view(), "Camera 1"), R"(EditChanged(SubMixToggle("Camera 1")))");

  // Renamed to another input's name: that one leaves the lists, the old name joins them.
  dialog.config.name = "Slides";
  EXPECT_EQ(mix_buttons(), (std::vector<std::string>{"Camera 1", "Mix"}));
  const El layers = tab(EditTab::Layers);
  const auto& list = static_cast<const ui::detail::PickListNode&>(*of_kind(layers.node(), Kind::PickList).front());
  EXPECT_EQ(list.labels, (std::vector<std::string>{"Camera 1", "Mix"}));
  EXPECT_EQ(list.selected, "Removed input") << "a vanished source stays selected";
}

TEST_F(EditView, PictureValueTextsShowTheStoredValueAndSlidersTheClampedOne) {
  auto& fx = dialog.config.effects;
  fx.view.zoom = 1;
  fx.color.gain = {1.2f, 1, 1.05f};
  fx.view.crop = {0.1f, 0.2f, 0.3f, 0.9f};
  const El v = tab(EditTab::Picture);
  struct Row {
    const char* label;
    const char* text;
    float slider;
  };
  const std::vector<Row> rows{{"Key range", "32%", 0.32f},      {"Brightness", "+0.00", 0},
                              {"Contrast", "1.00", 1},          {"Zoom", "1.0×", 1},
                              {"Warm / cool", "+0.15", 0.15f},  {"Amount", "0 px", 0},
                              {"Left", "10%", 0.1f},            {"Top", "20%", 0.2f},
                              {"Right", "30%", 0.3f},           {"Bottom", "90%", 0.45f}};
  for (const auto& row : rows) {
    const auto probe = slider_labelled(v.node(), row.label);
    ASSERT_TRUE(probe.slider) << row.label;
    EXPECT_EQ(probe.text, row.text) << row.label;
    EXPECT_NEAR(probe.slider->value, row.slider, 1e-6) << row.label;
  }
}

TEST_F(EditView, PictureControlsSendTheWholeRecord) {
  auto& fx = dialog.config.effects;
  fx.lut = "/luts/film.cube";
  fx.blur = 3;
  const El v = tab(EditTab::Picture);
  const auto effects_of = [&](const std::optional<Message>& m) {
    return m->get_if<Message::EditChanged>()->field.get_if<E::Effects>()->effects;
  };
  const auto warm = slider_labelled(v.node(), "Warm / cool").slider->on_change(0.3f);
  const Effects warmed = effects_of(*static_cast<const Message*>(warm.get()));
  EXPECT_FLOAT_EQ(warmed.color.gain[0], 1.15f);
  EXPECT_FLOAT_EQ(warmed.color.gain[1], 1.0f);
  EXPECT_FLOAT_EQ(warmed.color.gain[2], 0.85f);
  EXPECT_EQ(warmed.blur, 3) << "the rest of the record comes along";

  const Effects blue = effects_of(ui::inspect::press(v, "Blue screen"));
  EXPECT_TRUE(blue.chroma.enabled);
  EXPECT_EQ(blue.chroma.color, (std::array<std::uint8_t, 3>{0, 71, 187}));
  EXPECT_EQ(look(*button_showing(v.node(), "Green screen")).background, look(*button_showing(v.node(), "Blue screen")).background)
      << "neither lit while the key is off";

  EXPECT_EQ(effects_of(ui::inspect::press(v, "Reset all picture effects")), Effects{});
  EXPECT_FALSE(effects_of(ui::inspect::press(v, "✕")).lut);
  EXPECT_EQ(pressed(v, "Choose LUT (.cube)…"), "PickLut");
  EXPECT_NE(ui::inspect::find_text(v.node(), "film.cube"), nullptr);

  fx.lut = "/luts/..";
  EXPECT_EQ(ui::inspect::find_text(tab(EditTab::Picture).node(), ".."), nullptr);
  fx.lut.reset();
  EXPECT_NE(ui::inspect::find_text(tab(EditTab::Picture).node(), "No LUT"), nullptr);
}

TEST_F(EditView, SoundValueTextsBusesAndSlidersUsableWithTheirSwitchOff) {
  auto& fx = dialog.config.audio_fx;
  fx.comp_threshold_db = -60;
  fx.delay_ms = 12;
  dialog.config.buses = 0b0000'0001;
  const El v = tab(EditTab::Sound);
  const std::vector<std::tuple<const char*, const char*, float>> rows{
      {"Input gain", "+0.0 dB", 0},   {"Ratio", "4.0:1", 4},   {"Threshold", "-60 dB", -50},
      {"Opens above", "-50 dB", -50}, {"Make-up", "+4.0", 4},  {"Delay (lip sync)", "12 ms", 12}};
  for (const auto& [label, text, value] : rows) {
    const auto probe = slider_labelled(v.node(), label);
    ASSERT_TRUE(probe.slider) << label;
    EXPECT_EQ(probe.text, text);
    EXPECT_FLOAT_EQ(probe.slider->value, value) << label;
  }
  EXPECT_EQ(pressed(v, "M"), "EditChanged(Buses(0))");
  EXPECT_EQ(pressed(v, "C"), "EditChanged(Buses(9))");
  EXPECT_NE(moved(v, "Bass", 3), "no slider") << "the equaliser is off, its slider still moves";
  EXPECT_EQ(slider_labelled(v.node(), "Delay (lip sync)").slider->step, 5);
}

TEST_F(EditView, FourLayersHideTheAddButton) {
  El v = tab(EditTab::Layers);
  EXPECT_EQ(pressed(v, "+ Add layer"), "EditChanged(LayerAdd)");
  dialog.config.layers.assign(4, LayerConfig{});
  v = tab(EditTab::Layers);
  EXPECT_EQ(button_showing(v.node(), "+ Add layer"), nullptr);
  EXPECT_NE(ui::inspect::find_text(v.node(), "Layer 4"), nullptr);
  EXPECT_EQ(slider_labelled(v.node(), "Width").text, "30%");
  dialog.config.layers.pop_back();
  EXPECT_NE(button_showing(tab(EditTab::Layers).node(), "+ Add layer"), nullptr);
}

TEST_F(EditView, TriggerEditorWithoutADraft) {
  dialog.config.triggers.on_end = {Action::Cut{}, Action::Auto{}};
  El v = tab(EditTab::Triggers);
  EXPECT_EQ(pressed(v, "When it ends"), "EditChanged(TriggerDraft(End, ToggleRecord))");
  EXPECT_EQ(pressed(v, "Add"), std::nullopt) << "disabled without a draft";
  const auto& list = static_cast<const ui::detail::PickListNode&>(*of_kind(v.node(), Kind::PickList).front());
  EXPECT_FALSE(list.selected);
  EXPECT_EQ(list.labels.size(), Action::catalogue().size());
  EXPECT_EQ(debug_of(list.on_select(1)),
            "EditChanged(TriggerDraft(Live, " + debug_text(Action::catalogue()[1]) + "))");
  const auto removes = find_all(v.node(), [](const Node& n) {
    return n.kind == Kind::Button && ui::inspect::find_text(n, "✕");
  });
  ASSERT_EQ(removes.size(), 2u);
  EXPECT_EQ(debug_of(static_cast<const ui::detail::ButtonNode*>(removes[1])->on_press),
            "EditChanged(TriggerRemove(End, 1))");

  dialog.new_trigger = std::pair{TriggerWhen::Off, Action{Action::Cut{}}};
  v = tab(EditTab::Triggers);
  EXPECT_EQ(pressed(v, "Add"), "EditChanged(TriggerAdd)");
  EXPECT_EQ(pressed(v, "When it goes on air"), "EditChanged(TriggerDraft(Live, Cut))");
  EXPECT_EQ(static_cast<const ui::detail::PickListNode&>(*of_kind(v.node(), Kind::PickList).front()).selected,
            Action(Action::Cut{}).label());
}

}  // namespace
}  // namespace zelvan::studio::testing
