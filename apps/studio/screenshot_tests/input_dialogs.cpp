#include "input_dialogs.hpp"

#include "zelvan/media/testing/fake_devices.hpp"

namespace zelvan::studio::testing {
namespace {

using K = media::SourceKind;
using M = Message;

void add_dialog(Harness& h, std::vector<Message> steps) {
  h.send(M::OpenAddInput{});
  for (auto& step : steps) h.send(std::move(step));
  h.step();
}

// A mix input with sources, effects, sound, layers and triggers, and the inputs it names.
std::uint64_t rich_input(Harness& h) {
  InputConfig camera;
  camera.name = "Camera 1";
  camera.kind = K::Camera{"Studio camera", {}};
  h.add_input(camera);
  InputConfig slides;
  slides.name = "Slides";
  slides.kind = K::Presentation{"/media/talk.pdf"};
  h.add_input(slides);
  InputConfig mix;
  mix.name = "Mini switcher";
  mix.kind = K::Color{{0, 0, 0, 255}};
  mix.submix = SubMix{{"Camera 1", "Slides"}, 0};
  mix.overlay_position = OverlayPosition::TopRight;
  mix.effects.chroma.enabled = true;
  mix.effects.color.enabled = true;
  mix.effects.color.contrast = 1.2f;
  mix.effects.lut = "/looks/film.cube";
  mix.effects.view.zoom = 1.5f;
  mix.audio_fx.eq = true;
  mix.audio_fx.low_db = 3;
  mix.buses = 0b0000'0101;
  mix.layers = {LayerConfig{"Camera 1"}, LayerConfig{"Slides", {0.05f, 0.6f, 0.35f, 0.35f}}};
  mix.triggers.on_live = {Action::ToggleRecord{}};
  mix.triggers.on_end = {Action::Cut{}, Action::NextItem{2}};
  return h.add_input(std::move(mix));
}

std::function<void(Harness&)> edit_tab(EditTab tab) {
  return [tab](Harness& h) {
    const auto id = rich_input(h);
    h.step();
    h.send(M::Edit{id});
    h.send(M::EditTabChosen{tab});
    if (tab == EditTab::Triggers) h.send(M::EditChanged{EditField::TriggerDraft{TriggerWhen::Off, Action::Auto{}}});
    h.step();
  };
}

}  // namespace

std::vector<std::pair<const char*, std::function<void(Harness&)>>> input_dialog_scenes() {
  return {
      {"add-input", [](Harness& h) { add_dialog(h, {}); }},
      {"add-input-camera",
       [](Harness& h) {
         media::testing::fake_devices();
         add_dialog(h, {M::AddKindChosen{AddKind::Camera}});
       }},
      {"add-input-stream",
       [](Harness& h) {
         add_dialog(h, {M::AddKindChosen{AddKind::Stream}, M::AddUrlChanged{"srt://live.example:9000"}});
       }},
      {"add-input-colour", [](Harness& h) { add_dialog(h, {M::AddKindChosen{AddKind::Color}}); }},
      {"add-input-title",
       [](Harness& h) {
         add_dialog(h, {M::AddKindChosen{AddKind::Title},
                        M::AddTitleChanged{TitleField::Subline{"Presenter"}},
                        M::AddTitleChanged{TitleField::Accent{{240, 160, 32}}}});
       }},
      {"edit-general", edit_tab(EditTab::General)},
      {"edit-picture", edit_tab(EditTab::Picture)},
      {"edit-sound", edit_tab(EditTab::Sound)},
      {"edit-layers", edit_tab(EditTab::Layers)},
      {"edit-triggers", edit_tab(EditTab::Triggers)},
  };
}

}  // namespace zelvan::studio::testing
