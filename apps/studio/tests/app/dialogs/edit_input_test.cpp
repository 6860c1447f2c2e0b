// The edit-input dialog through update: opening, the changes to its copy, Save, and the
// changes' edge cases by kind.
#include <gtest/gtest.h>

#include "../studio_fixture.hpp"
#include "../view_probe.hpp"
#include "app/dialogs/edit_input/apply.hpp"
#include "app/dialogs/edit_input/view.hpp"
#include "app/ops/refresh.hpp"
#include "zelvan/media/device_names.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/testing/fake_devices.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fd = ui::file_dialog;
using K = media::SourceKind;
using M = Message;
using E = EditField;

InputConfig with_kind(K kind) {
  InputConfig c;
  c.name = "Input";
  c.kind = std::move(kind);
  return c;
}

K blank_title() {
  media::TitleSpec title;
  title.headline = "";
  return title;
}

// apply_edit on a copy; the changed copy.
InputConfig applied(InputConfig config, const EditField& field) {
  PendingTrigger draft;
  apply_edit(config, draft, field);
  return config;
}

TEST(ApplyEdit, KindSpecificEditsChangeOnlyTheirKind) {
  struct Case {
    const char* what;
    K kind;
    EditField field;
    K expected;  // the kind after the edit
  };
  const K camera = K::Camera{"Cam", "Mic"};
  const std::vector<Case> cases{
      {"url on a stream", K::Stream{"a"}, E::Url{"b"}, K::Stream{"b"}},
      {"url on a data title", K::DataTitle{"a"}, E::Url{"b"}, K::DataTitle{"b"}},
      {"url on a live template", K::TemplateLive{"a"}, E::Url{"b"}, K::TemplateLive{"b"}},
      {"url on a web page", K::Browser{"a", true}, E::Url{"b"}, K::Browser{"b", true}},
      {"url on a camera", camera, E::Url{"b"}, camera},
      {"looping a file", K::File{"f", false}, E::Looping{true}, K::File{"f", true}},
      {"looping a playlist", K::Playlist{{}, 8, true}, E::Looping{false}, K::Playlist{{}, 8, false}},
      {"looping an image", K::Image{"i"}, E::Looping{true}, K::Image{"i"}},
      {"image seconds", K::Playlist{{}, 8, true}, E::ImageSecs{20}, K::Playlist{{}, 20, true}},
      {"zero image seconds", K::Playlist{{}, 8, true}, E::ImageSecs{0}, K::Playlist{{}, 1, true}},
      {"image seconds on a file", K::File{"f", false}, E::ImageSecs{3}, K::File{"f", false}},
      {"transparent web page", K::Browser{"a", true}, E::Transparent{false}, K::Browser{"a", false}},
      {"transparent stream", K::Stream{"a"}, E::Transparent{true}, K::Stream{"a"}},
      {"camera audio", camera, E::CameraAudio{"Other"}, K::Camera{"Cam", "Other"}},
      {"camera no audio", camera, E::CameraAudio{"No sound"}, K::Camera{"Cam", std::nullopt}},
      {"audio on a microphone", K::Microphone{"m"}, E::CameraAudio{"x"}, K::Microphone{"m"}},
      {"template value", K::Template{"t", {{"a", "1"}}}, E::TemplateValue{"b", "2"},
       K::Template{"t", {{"a", "1"}, {"b", "2"}}}},
      {"template value replaced", K::Template{"t", {{"a", "1"}}}, E::TemplateValue{"a", "3"},
       K::Template{"t", {{"a", "3"}}}},
      {"template value on a title", K::Title{}, E::TemplateValue{"a", "3"}, K::Title{}},
      {"title headline", K::Title{}, E::Title{TitleField::Headline{""}}, blank_title()},
      {"title on a colour", K::Color{{1, 2, 3, 4}}, E::Title{TitleField::Headline{"x"}}, K::Color{{1, 2, 3, 4}}},
  };
  for (const auto& c : cases) EXPECT_EQ(applied(with_kind(c.kind), c.field).kind, c.expected) << c.what;
}

TEST(ApplyEdit, RecordsAreReplacedWhole) {
  Effects fx;
  fx.blur = 7;
  fx.lut = "look.cube";
  AudioFx sound;
  sound.gate = true;
  InputConfig c = with_kind(K::Screen{});
  c = applied(c, E::Name{"Slides"});
  c = applied(c, E::Position{OverlayPosition::BottomLeft});
  c = applied(c, E::DazerAredid{true});
  c = applied(c, E::Effects{fx});
  c = applied(c, E::AudioFx{sound});
  c = applied(c, E::Buses{0b1000'0010});
  EXPECT_EQ(c.name, "Slides");
  EXPECT_EQ(c.overlay_position, OverlayPosition::BottomLeft);
  EXPECT_TRUE(c.dazeraredid);
  EXPECT_EQ(c.effects, fx);
  EXPECT_EQ(c.audio_fx, sound);
  EXPECT_EQ(c.buses, 0b1000'0010);
}

TEST(ApplyEdit, AtMostFourLayersAndOutOfRangeIndexesChangeNothing) {
  InputConfig c = with_kind(K::Screen{});
  for (int i = 0; i < 5; ++i) c = applied(c, E::LayerAdd{});
  ASSERT_EQ(c.layers.size(), 4u);
  for (const auto& layer : c.layers) {
    EXPECT_EQ(layer.source, "");
    EXPECT_EQ(layer.rect, (std::array<float, 4>{0.65f, 0.05f, 0.3f, 0.3f}));
  }
  c = applied(c, E::Layer{1, LayerConfig{"Cam", {0, 0, 0.5f, 0.5f}}});
  c = applied(c, E::Layer{4, LayerConfig{"Nope"}});
  c = applied(c, E::LayerRemove{0});
  c = applied(c, E::LayerRemove{9});
  ASSERT_EQ(c.layers.size(), 3u);
  EXPECT_EQ(c.layers[0], (LayerConfig{"Cam", {0, 0, 0.5f, 0.5f}}));
}

TEST(ApplyEdit, SubMixToggleCreatesAppendsRemovesAndKeepsTheActiveInside) {
  InputConfig c = with_kind(K::Color{});
  c = applied(c, E::SubMixToggle{"A"});
  EXPECT_EQ(c.submix, (SubMix{{"A"}, 0}));
  c = applied(c, E::SubMixToggle{"A"});
  EXPECT_EQ(c.submix, (SubMix{{}, 0})) << "the only source removed";
  c.submix = SubMix{{"A", "B", "C"}, 2};
  c = applied(c, E::SubMixToggle{"C"});
  EXPECT_EQ(c.submix, (SubMix{{"A", "B"}, 1}));
  c = applied(c, E::SubMixToggle{"A"});
  EXPECT_EQ(c.submix, (SubMix{{"B"}, 0}));
  c = applied(c, E::SubMixToggle{"D"});
  EXPECT_EQ(c.submix, (SubMix{{"B", "D"}, 0}));
}

TEST(ApplyEdit, TriggersAreDraftedAddedOnceAndRemovedByPosition) {
  InputConfig c = with_kind(K::File{});
  PendingTrigger draft;
  apply_edit(c, draft, E::TriggerAdd{});
  EXPECT_EQ(c.triggers, Triggers{}) << "nothing drafted";
  apply_edit(c, draft, E::TriggerDraft{TriggerWhen::End, Action::NextItem{2}});
  apply_edit(c, draft, E::TriggerAdd{});
  apply_edit(c, draft, E::TriggerAdd{});
  EXPECT_FALSE(draft);
  EXPECT_EQ(c.triggers.on_end, std::vector<Action>{Action::NextItem{2}});
  for (Action a : {Action{Action::Cut{}}, Action{Action::Auto{}}, Action{Action::Cut{}}}) {
    apply_edit(c, draft, E::TriggerDraft{TriggerWhen::Live, a});
    apply_edit(c, draft, E::TriggerAdd{});
  }
  apply_edit(c, draft, E::TriggerRemove{TriggerWhen::Live, 1});
  apply_edit(c, draft, E::TriggerRemove{TriggerWhen::Off, 0});
  apply_edit(c, draft, E::TriggerRemove{TriggerWhen::Live, 7});
  EXPECT_EQ(c.triggers.on_live, (std::vector<Action>{Action::Cut{}, Action::Cut{}}));
  EXPECT_EQ(c.triggers.on_end.size(), 1u);
}

class EditInputTest : public StudioTest {
 protected:
  void TearDown() override {
    fd::set_chooser({});
    StudioTest::TearDown();
  }
  // Adds an input through the engine and lists it.
  std::uint64_t add(InputConfig config) {
    const auto id = studio->engine->add_input(std::move(config));
    refresh(*studio);
    return id;
  }
  InputConfig engine_config(std::uint64_t id) const {
    for (const auto& i : studio->engine->inputs())
      if (i.id == id) return i.config;
    return {};
  }
  Dialog::EditInput& dialog() { return *studio->dialog->get_if<Dialog::EditInput>(); }
};

TEST_F(EditInputTest, OpensOnACopyOnlyForAListedInput) {
  start();
  send(M::OpenAddInput{});
  send(M::Edit{999});
  EXPECT_TRUE(studio->dialog->is<Dialog::AddInput>());
  const auto id = studio->inputs[1].id;
  send(M::Edit{id});
  EXPECT_EQ(dialog().id, id);
  EXPECT_EQ(dialog().config, engine_config(id));
  EXPECT_EQ(dialog().tab, EditTab::General);
  EXPECT_FALSE(dialog().new_trigger);
}

TEST_F(EditInputTest, ChangesStayInTheCopyUntilSaveAndSurviveTabs) {
  start();
  const auto id = studio->inputs[1].id;
  const InputConfig before = engine_config(id);
  send(M::Edit{id});
  send(M::EditChanged{E::Name{"Backdrop"}});
  send(M::EditChanged{E::TriggerDraft{TriggerWhen::Off, Action::Cut{}}});
  send(M::EditTabChosen{EditTab::Triggers});
  EXPECT_EQ(dialog().tab, EditTab::Triggers);
  EXPECT_EQ(dialog().config.name, "Backdrop");
  EXPECT_TRUE(dialog().new_trigger);
  EXPECT_EQ(engine_config(id), before);

  send(M::CloseDialog{});
  EXPECT_EQ(engine_config(id), before);
  send(M::EditChanged{E::Name{"Lost"}});  // no dialog: dropped
  EXPECT_FALSE(studio->dialog);

  send(M::Edit{id});
  EXPECT_EQ(dialog().config.name, before.name) << "starts again from the engine";
  send(M::EditChanged{E::Name{"Backdrop"}});
  send(M::EditSave{});
  EXPECT_FALSE(studio->dialog);
  EXPECT_EQ(engine_config(id).name, "Backdrop");
}

TEST_F(EditInputTest, UrlOnACameraIsDroppedAndSaveStillHandsTheCopyOver) {
  start();
  const auto id = add(with_kind(K::Camera{"Cam", std::nullopt}));
  send(M::Edit{id});
  send(M::EditChanged{E::Url{"rtmp://x"}});
  EXPECT_EQ(dialog().config.kind, (K::Camera{"Cam", std::nullopt}));
  const auto before = engine_config(id);
  send(M::EditSave{});
  EXPECT_EQ(engine_config(id), before);
}

TEST_F(EditInputTest, ReadsTheCameraAudioDevicesAndTemplateFieldsOnceWhenOpening) {
  media::testing::fake_devices();
  start();
  // The camera's microphone has been unplugged since it was chosen.
  const auto camera = add(with_kind(K::Camera{"Nova HD Webcam Q20", "Unplugged mic"}));
  send(M::Edit{camera});
  const auto microphones = media::devices::list("Audio/Source");
  EXPECT_EQ(dialog().audio_devices, microphones);
  EXPECT_NE(std::ranges::find(microphones, "Nova HD Webcam Q20 Analog Stereo"), microphones.end());
  // Its pick list offers no sound and the microphones, and still shows the vanished one as chosen.
  const El general = dialogs::edit_body(*studio, dialog());
  const auto lists = of_kind(general.node(), ui::detail::Kind::PickList);
  ASSERT_EQ(lists.size(), 1u);
  const auto& pick = static_cast<const ui::detail::PickListNode&>(*lists[0]);
  std::vector<std::string> offered{"No sound"};
  offered.insert(offered.end(), microphones.begin(), microphones.end());
  EXPECT_EQ(pick.labels, offered);
  EXPECT_EQ(pick.selected, "Unplugged mic");

  const auto [preset_name, preset] = media::presets().front();
  const auto path = root() / "card.zvtitle";
  ASSERT_TRUE(preset.save(path));
  const auto tmpl = add(with_kind(K::Template{path, {{"gone", "kept"}}}));
  send(M::Edit{tmpl});
  EXPECT_EQ(dialog().template_fields, preset.fields());
  EXPECT_TRUE(dialog().audio_devices.empty()) << "only a camera lists devices";

  // A deleted template shows no fields, and saving keeps its stored values.
  send(M::CloseDialog{});
  std::filesystem::remove(path);
  send(M::Edit{tmpl});
  EXPECT_TRUE(dialog().template_fields.empty());
  send(M::EditSave{});
  EXPECT_EQ(engine_config(tmpl).kind, (K::Template{path, {{"gone", "kept"}}}));
}

TEST_F(EditInputTest, LutChosenNeedsTheEditDialog) {
  start();
  const auto id = studio->inputs[0].id;
  fd::set_chooser([](const fd::Request&) { return fd::Paths{"/luts/film.cube"}; });
  send(M::Edit{id});
  send_answered(M::PickLut{});
  ASSERT_EQ(services.requests.size(), 1u);
  EXPECT_EQ(services.requests[0].filters, (std::vector<fd::Filter>{{"LUT", {"*.cube"}}}));
  EXPECT_EQ(dialog().config.effects.lut, Path("/luts/film.cube"));
  send(M::LutPicked{std::nullopt});
  EXPECT_EQ(dialog().config.effects.lut, Path("/luts/film.cube")) << "cancelled: kept";
  send(M::CloseDialog{});
  send(M::LutPicked{Path("/luts/late.cube")});
  EXPECT_FALSE(studio->dialog);
  EXPECT_FALSE(engine_config(id).effects.lut);
}

}  // namespace
}  // namespace zelvan::studio::testing
