/*
 * Turns texts, values and messages into styled controls and keeps no state of its own: what a
 * control shows comes from its arguments, and using it sends the message it was built with.
 * edit_slider also uses label and slider_value_text for its caption.
 */
#include "pieces.hpp"

#include <cmath>

#include "zelvan/base/numbers.hpp"

#include <fmt/format.h>

#include "zelvan/ui/theme.hpp"

namespace zelvan::titles::pieces {

// std::round takes halves away from zero, so 2.5 shows as 3; the format alone would give 2.
std::string slider_value_text(float value, float step) {
  // fmt writes numbers the same in every locale.
  if (step >= 1.0f) return fmt::format("{:.0f}", std::round(value));
  return fmt::format("{:.2f}", value);
}

El edit_slider(const std::string& caption, float low, float high, const std::function<Edit(float)>& make,
               float value, float step) {
  // The caption shows the value as stored, while the handle stays within the range: 7 on a slider
  // over [0, 5] reads 7 with the handle at 5. The callback holds its own copy of make because it
  // runs after this function has returned.
  return ui::column<Message>(label(caption + ": " + slider_value_text(value, step)),
                             ui::slider<Message>(low, high, clamp_or_low(value, low, high),
                                                 [make](float v) { return Message{Message::EditLayer{make(v)}}; })
                                 .step(step)
                                 .height(16))
      .spacing(2);
}

El small_button(std::string text, Message message) {
  return ui::button<Message>(ui::text(std::move(text)).size(12))
      .style(ui::button_style::secondary)
      .padding(ui::Padding(3, 8))
      .on_press(std::move(message));
}

// Only the look depends on `on`; the caller picks the message that fits the state.
El toggle_button(std::string text, bool on, Message message) {
  return ui::button<Message>(ui::text(std::move(text)).size(12))
      .style(on ? ui::button_style::primary : ui::button_style::secondary)
      .padding(ui::Padding(3, 8))
      .on_press(std::move(message));
}

El tab(std::string text, bool active, Message message) {
  return ui::button<Message>(ui::container<Message>(ui::text(std::move(text)).size(12)).center_x(ui::Fill))
      .width(ui::Fill)
      .style(active ? ui::button_style::primary : ui::button_style::text)
      .padding(ui::Padding(5, 4))
      .on_press(std::move(message));
}

El label(std::string text) { return ui::text(std::move(text)).size(11).color(caption_grey); }

El with_tip(El button, std::string tip) {
  return ui::tooltip<Message>(std::move(button), std::move(tip), ui::TooltipPosition::Bottom)
      .gap(0)
      .text_size(11)
      .padding(6)
      .style(ui::container_style::rounded_box);
}

}  // namespace zelvan::titles::pieces
