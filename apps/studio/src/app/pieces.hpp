#pragma once
// The small building blocks every studio view shares: the signal colours, a compact text
// button, a tooltip wrapper, a centred text, and the button look that marks the active choice
// of a group. Pure functions of their arguments and the theme.
#include <string>

#include "app/message.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/element.hpp"
#include "zelvan/ui/style.hpp"
#include "zelvan/ui/theme.hpp"

namespace zelvan::studio::pieces {

using El = ui::Element<Message>;

// On program, live, mute and errors.
inline constexpr ui::Color red = ui::Color::rgb8(224, 48, 58);
// Preview and the all-clear.
inline constexpr ui::Color green = ui::Color::rgb8(34, 180, 90);
// The active choice of a group.
inline constexpr ui::Color blue = ui::Color::rgb8(47, 124, 246);
// Overlays, solo, warnings, outputs starting or stopping.
inline constexpr ui::Color amber = ui::Color::rgb8(240, 160, 32);
// Captions, hints and the status line.
inline constexpr ui::Color label_grey = ui::Color::rgb8(138, 144, 160);
inline constexpr ui::Color block_background = ui::Color::rgb8(39, 43, 52);
inline constexpr ui::Color neutral_border = ui::Color::rgb8(52, 57, 69);

// Where a text that fills its row's width starts: at the right in a right-to-left language.
ui::Align leading();

// The label at size 12, inset 3/7, in the primary look; a press sends `message`. Returned as a
// button so that callers may restyle it.
ui::Button<Message> small_button(std::string label, Message message);

// The button with `tip` shown above it at size 12 in the theme's rounded box, inset 6.
El tip(El button, std::string tip);

// The text at `size`, centred across the whole available width.
El centered(std::string text, unsigned size);

// A vertical scroll area with a 10-pixel bar; the content keeps clear of the bar, which is drawn
// over the area's right edge, so no button ends under it. The content is `scroll_bar_room`
// narrower than the area.
inline constexpr float scroll_bar_room = 14;
ui::Scrollable<Message> scroll_area(El content);

// Button look of a choice: the theme's secondary look (stronger under the pointer, faded while
// disabled), or, while `active`, the signal colour with white text in every state.
struct ActiveStyle {
  ui::Color color;
  bool active = false;
  ui::ButtonStyle operator()(const ui::Theme& theme, ui::ButtonStatus status) const;
};
inline ActiveStyle active_style(ui::Color color, bool active) { return {color, active}; }

}  // namespace zelvan::studio::pieces
