#include "app/switcher/view.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::switcher {
namespace {

using pieces::El;
using M = Message;

constexpr float duration_min = 100, duration_max = 3000, duration_step = 50;
constexpr float slider_thickness = 16;

struct KindButton {
  TransitionKind kind;
  const char* key;
};
constexpr std::array<KindButton, 5> kind_buttons{{{TransitionKind::Fade, "studio.transition.fade"},
                                                  {TransitionKind::Wipe, "studio.transition.wipe"},
                                                  {TransitionKind::Slide, "studio.transition.slide"},
                                                  {TransitionKind::Zoom, "studio.transition.zoom"},
                                                  {TransitionKind::BarnDoor, "studio.transition.barn_door"}}};

El caption(std::string text) { return ui::text(std::move(text)).size(11).color(pieces::label_grey); }

// Truncated toward zero; negative gives 0 and values past the range the largest.
std::uint32_t whole_ms(float value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// Buttons as wide as their words, flowing onto as few lines as the language allows: one
// full-width button per kind would leave the T-bar below only a sliver of the monitors' height.
El kinds(const Studio& s) {
  auto buttons = ui::dir_wrap<M>().spacing(3).line_spacing(3).width(ui::Fill);
  for (const auto& [kind, key] : kind_buttons)
    buttons.push(ui::button<M>(ui::text(i18n::t(key)).size(12))
                     .padding(ui::Padding(3, 4))
                     .style(pieces::active_style(pieces::blue, s.settings.transition == kind))
                     .on_press(M::SetTransition{kind}));
  return buttons;
}

El duration(const Studio& s) {
  const std::uint32_t ms = s.settings.transition_ms;
  const float shown = std::clamp(static_cast<float>(ms), duration_min, duration_max);
  return ui::column<M>(caption(i18n::tf("studio.duration_ms", {{"ms", std::to_string(ms)}})),
                       ui::slider<M>(duration_min, duration_max, shown,
                                     [](float v) { return M(M::SetTransitionMs{whole_ms(v)}); })
                           .step(duration_step)
                           .height(slider_thickness))
      .spacing(2)
      .width(ui::Fill);
}

// Always eight buttons, in slot order in every language.
El stingers(const Studio& s) {
  auto buttons = ui::wrap<M>().spacing(2).line_spacing(2);
  for (std::size_t slot = 0; slot < slot_count; ++slot) {
    const bool loaded = slot < s.settings.stingers.size() && s.settings.stingers[slot].has_value();
    auto button = ui::button<M>(ui::text("S" + std::to_string(slot + 1)).size(11))
                      .padding(ui::Padding(3, 5))
                      .style(pieces::active_style(
                          pieces::red, s.engine_state.stinger && s.engine_state.stinger->slot == slot));
    if (loaded) button.on_press(M::Stinger{slot});
    buttons.push(pieces::tip(std::move(button), i18n::t(loaded ? "studio.stinger.play" : "studio.stinger.empty")));
  }
  return buttons;
}

// Lower than wide, so that the buttons fit beside the T-bar at the least window size in
// languages whose transition names take three lines and whose fade-to-black label two.
ui::Button<M> take_button(std::string label) {
  return std::move(ui::button<M>(pieces::centered(std::move(label), 15)).width(ui::Fill).padding(ui::Padding(4, 8)));
}

El tbar(const Studio& s) {
  return ui::vertical_slider<M>(0.0f, 1.0f, tbar_position(s), &Message::tbar)
      .step(0.005f)
      .width(slider_thickness)
      .height(ui::Fill)
      .on_release(M::TBarReleased{})
      .id("tbar");
}

// The stingers, Cut, Auto and fade to black beside the T-bar, their captions on one line: the
// lever is as tall as all of them, however little height the monitors leave (below them it
// shrank to a stub in a small window).
El takes(const Studio& s) {
  const auto& e = s.engine_state;
  auto buttons =
      ui::column<M>(
          stingers(s),
          take_button(i18n::t("studio.transition.cut")).style(ui::button_style::secondary).on_press(M::Cut{}),
          take_button(i18n::t("studio.auto"))
              .style(pieces::active_style(pieces::red, e.transition || e.stinger))
              .on_press(M::Auto{}),
          ui::vertical_space(),
          ui::button<M>(pieces::centered(i18n::t("studio.ftb"), 12))
              .width(ui::Fill)
              .padding(ui::Padding(5, 10))
              .style(pieces::active_style(pieces::red, e.ftb))
              .on_press(M::Ftb{})
              .id("ftb"))
          .spacing(4)
          .width(ui::Fill)
          .height(ui::Fill);
  return ui::column<M>(ui::dir_row<M>(caption(i18n::t("studio.stingers")), ui::horizontal_space(),
                                      caption(i18n::t("studio.tbar"))),
                       ui::dir_row<M>(std::move(buttons), tbar(s)).spacing(6).height(ui::Fill))
      .spacing(2)
      .height(ui::Fill);
}

}  // namespace

float tbar_position(const Studio& s) {
  const auto& e = s.engine_state;
  const float value = e.transition ? e.transition->progress : e.tbar ? *e.tbar : s.tbar;
  return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

El transition_panel(const Studio& s) {
  auto column =
      ui::column<M>(kinds(s), duration(s), takes(s))
          .spacing(6)
          .height(ui::Fill);
  return ui::container<M>(std::move(column))
      .width(transition_panel_width)
      .height(ui::Fill)
      .padding(8)
      .style(ui::panel)
      .id("transition-panel");
}

}  // namespace zelvan::studio::switcher
