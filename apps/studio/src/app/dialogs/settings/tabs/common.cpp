#include "app/dialogs/settings/tabs/tabs.hpp"

#include <utility>

namespace zelvan::studio::dialogs::settings {

pieces::El choice_button(std::string text, bool active, Message message) {
  return ui::button<Message>(ui::text(std::move(text)).size(12))
      .padding(ui::Padding(5, 10))
      .style(pieces::active_style(pieces::blue, active))
      .on_press(std::move(message));
}

}  // namespace zelvan::studio::dialogs::settings
