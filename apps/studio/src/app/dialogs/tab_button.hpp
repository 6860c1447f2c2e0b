#pragma once
// The tab buttons of the settings and edit-input dialogs.
#include <string_view>
#include <utility>

#include "app/pieces.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::dialogs {

// The translated label at size 13, inset 5/10, blue while `tab` is the `shown` one (tabs are
// plain enumerations, so exactly one button of a row is lit); a press sends `message`.
template <class Tab>
pieces::El tab_button(Tab tab, Tab shown, std::string_view key, Message message) {
  return ui::button<Message>(ui::text(i18n::t(key)).size(13))
      .padding(ui::Padding(5, 10))
      .style(pieces::active_style(pieces::blue, tab == shown))
      .on_press(std::move(message));
}

}  // namespace zelvan::studio::dialogs
