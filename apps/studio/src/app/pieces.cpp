#include "app/pieces.hpp"

#include <utility>

#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::pieces {

ui::Align leading() { return ui::right_to_left() ? ui::Align::End : ui::Align::Start; }

ui::Button<Message> small_button(std::string label, Message message) {
  return ui::button<Message>(ui::text(std::move(label)).size(12))
      .padding(ui::Padding(3, 7))
      .style(ui::button_style::primary)
      .on_press(std::move(message));
}

El tip(El button, std::string tip) {
  return ui::tooltip<Message>(std::move(button), std::move(tip), ui::TooltipPosition::Top)
      .text_size(12)
      .padding(6)
      .style(ui::container_style::rounded_box);
}

El centered(std::string text, unsigned size) {
  return ui::container<Message>(ui::text(std::move(text)).size(float(size))).center_x(ui::Fill);
}

ui::Scrollable<Message> scroll_area(El content) {
  constexpr float bar = 10;
  return ui::scrollable<Message>(ui::container<Message>(std::move(content)).padding(ui::Padding(0, scroll_bar_room, 0, 0)))
      .scrollbar(ui::Scrollbar{.width = bar, .scroller_width = bar});
}

ui::ButtonStyle ActiveStyle::operator()(const ui::Theme& theme, ui::ButtonStatus status) const {
  if (active) return ui::ButtonStyle{.background = color, .text_color = ui::white, .border = {.radius = 2}};
  const ui::Shades& secondary = theme.extended.secondary;
  ui::ButtonStyle style{.background = secondary.base.color,
                        .text_color = secondary.base.text,
                        .border = {.radius = 2}};
  if (status == ui::ButtonStatus::Hovered) style.background = secondary.strong.color;
  if (status == ui::ButtonStatus::Disabled) {
    style.background = style.background->scale_alpha(0.5f);
    style.text_color = style.text_color.scale_alpha(0.5f);
  }
  return style;
}

}  // namespace zelvan::studio::pieces
