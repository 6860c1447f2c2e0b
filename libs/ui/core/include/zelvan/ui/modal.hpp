#pragma once
// A card over the whole window: the language menu, the studio's dialogs and confirmations.
//
//   ui::modal<Message>(std::move(window), container<Message>(std::move(dialog))
//                                             .center(Fill), Message{CloseDialog{}})
#include <utility>

#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::ui {

// `base` dimmed under a scrim that takes every press meant for what lies beneath and sends
// `on_dismiss` for it, with `card` drawn above both. `card` is a layer as large as the window:
// place the card within it (padding, alignment) and make the card itself opaque
// (`Container::opaque`) so that presses on it never reach the scrim.
template <class M>
Element<M> modal(Element<M> base, Element<M> card, M on_dismiss) {
  Element<M> scrim = mouse_area<M>(container<M>(space(Shrink, Shrink))
                                       .width(Fill)
                                       .height(Fill)
                                       .style(ContainerStyle{.background = menu_backdrop}))
                         .on_press(std::move(on_dismiss));
  return stack<M>(std::move(base), std::move(scrim), std::move(card));
}

}  // namespace zelvan::ui
