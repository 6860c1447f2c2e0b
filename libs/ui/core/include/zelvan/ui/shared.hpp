#pragma once
// Pieces both programs build their windows from, so that they look and behave alike: the
// fixed colours beside the theme's palette, the top bar with the brand and the language
// button, a row that follows the writing direction, and the look of the dark panels.
#include <string>
#include <utility>
#include <vector>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/element.hpp"
#include "zelvan/ui/theme.hpp"

namespace zelvan::ui {

// Colours used outside the theme's palette.
inline constexpr Color top_bar_background = Color::hex(0x0F1115);
inline constexpr Color panel_background = Color::hex(0x1E2128);
inline constexpr Color language_code_color = Color::hex(0x8A90A0);
inline constexpr Color menu_backdrop = black.with_alpha(0.45f);

// Whether the current interface language is written right to left. Read anew on every call,
// so a view rebuilt after a language change follows it at once.
inline bool right_to_left() { return i18n::current_language().rtl; }

// A row of the children in the given order, or in the reverse order for a right-to-left
// language. No spacing or padding of its own: the caller sets them on the returned row.
template <class M, class... Children>
Row<M> dir_row(Children&&... children) {
  return row<M>(std::forward<Children>(children)...).reversed(right_to_left());
}
template <class M>
Row<M> dir_row(std::vector<Element<M>> children) {
  return row<M>(std::move(children)).reversed(right_to_left());
}

// A wrapping row (`wrap`) whose lines run in the writing direction: from the right edge for a
// right-to-left language. No spacing or padding of its own.
template <class M, class... Children>
Wrap<M> dir_wrap(Children&&... children) {
  return wrap<M>(std::forward<Children>(children)...).right_to_left(right_to_left());
}
template <class M>
Wrap<M> dir_wrap(std::vector<Element<M>> children) {
  return wrap<M>(std::move(children)).right_to_left(right_to_left());
}

// The dark panel look: the panel background, a one-pixel border in the background's strong
// shade, corners of radius 6. The text colour is left as inherited.
ContainerStyle panel(const Theme& theme);

// The bar across the top of every window: the brand "Zelvan" and `product` (e.g. "(Studio)")
// at the start, then free space, `extra` and the language button at the end; the four in the
// reverse order for a right-to-left language.
template <class M>
Element<M> top_bar(std::string product, Element<M> extra, Element<M> language_button) {
  Element<M> brand = row<M>(text("Zelvan").size(18).color(zelvan_theme().palette.primary),
                            text(std::move(product)).size(18))
                         .spacing(6)
                         .align_y(Align::Center);
  return container<M>(row<M>(std::move(brand), horizontal_space(), std::move(extra),
                             std::move(language_button))
                          .spacing(12)
                          .align_y(Align::Center)
                          .reversed(right_to_left()))
      .padding(Padding(6, 12))
      .width(Fill)
      .style(ContainerStyle{.background = top_bar_background});
}

}  // namespace zelvan::ui
