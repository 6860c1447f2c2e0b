#include "app/dialogs/settings/tabs/tabs.hpp"

#include <utility>

#include "zelvan/base/utf8.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio::dialogs::settings {

pieces::El label(std::string_view key) { return ui::text(i18n::t(key)).size(12).color(pieces::label_grey); }

pieces::El choice_button(std::string text, bool active, Message message) {
  return ui::button<Message>(ui::text(std::move(text)).size(12))
      .padding(ui::Padding(5, 10))
      .style(pieces::active_style(pieces::blue, active))
      .on_press(std::move(message));
}

std::string display_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (const std::size_t length = utf8::sequence_length(bytes, pos)) {
      shown.append(bytes, pos, length);
      pos += length;
    } else {
      shown += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return shown;
}

}  // namespace zelvan::studio::dialogs::settings
