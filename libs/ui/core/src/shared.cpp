/*
 * Gives a panel a fixed background and a border coloured by the theme.
 */
#include "zelvan/ui/shared.hpp"

namespace zelvan::ui {

ContainerStyle panel(const Theme& theme) {
  return ContainerStyle{.background = panel_background,
                        .border = {.color = theme.extended.background.strong.color, .width = 1, .radius = 6}};
}

}  // namespace zelvan::ui
