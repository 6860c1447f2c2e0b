#include "app/dialogs/quit/view.hpp"

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {

// Keeps the card's scroll bar off the body's right edge.
constexpr float scrollbar_room = 14;

pieces::El quit_body() {
  using M = Message;
  return ui::column<M>(ui::text(i18n::t("studio.quit.body")),
                       ui::row<M>(ui::horizontal_space(),
                                  ui::button<M>(ui::text(i18n::t("common.cancel")))
                                      .padding(ui::Padding(5, 10))
                                      .style(ui::button_style::secondary)
                                      .on_press(M::CloseDialog{}),
                                  ui::button<M>(ui::text(i18n::t("studio.quit.confirm")))
                                      .padding(ui::Padding(5, 10))
                                      .style(ui::button_style::danger)
                                      .on_press(M::QuitConfirmed{}))
                           .spacing(8))
      .spacing(16)
      .padding(ui::Padding(0, scrollbar_room, 0, 0))
      .width(ui::Fill);
}

}  // namespace zelvan::studio::dialogs
