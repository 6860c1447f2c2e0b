#include "app/dialogs/quit/view.hpp"

#include <string>
#include <utility>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using M = Message;

// Keeps the card's scroll bar off the body's right edge.
constexpr float scrollbar_room = 14;

using Look = ui::ButtonStyle (*)(const ui::Theme&, ui::ButtonStatus);

pieces::El answer(std::string_view key, Look look, M message, std::string id) {
  return ui::button<M>(ui::text(i18n::t(key)))
      .padding(ui::Padding(5, 10))
      .style(look)
      .on_press(std::move(message))
      .id(std::move(id));
}

}  // namespace

pieces::El quit_body(bool unsaved, bool on_air) {
  auto texts = ui::column<M>().spacing(8);
  if (unsaved) texts.push(ui::text(i18n::t("common.unsaved_changes")));
  if (on_air) texts.push(ui::text(i18n::t("studio.quit.body")));
  auto buttons = ui::row<M>(ui::horizontal_space(), answer("common.cancel", ui::button_style::secondary,
                                                           M::CloseDialog{}, "quit-cancel"))
                     .spacing(8);
  if (unsaved) {
    buttons.push(answer("common.dont_save", ui::button_style::danger, M::QuitConfirmed{}, "quit-discard"));
    buttons.push(answer("common.save", ui::button_style::primary, M::SaveAndQuit{}, "quit-save"));
  } else {
    buttons.push(answer("studio.quit.confirm", ui::button_style::danger, M::QuitConfirmed{}, "quit-confirm"));
  }
  return ui::column<M>(std::move(texts), std::move(buttons))
      .spacing(16)
      .padding(ui::Padding(0, scrollbar_room, 0, 0))
      .width(ui::Fill);
}

}  // namespace zelvan::studio::dialogs
