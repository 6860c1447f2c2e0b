#include "app/general/update.hpp"

#include <algorithm>
#include <utility>

#include "app/ops/notify.hpp"
#include "app/ops/quit.hpp"
#include "app/ops/rebuild.hpp"
#include "app/projects/saved.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::Language& m) {
  return s.language_menu.update(m.message).map(Message::language);
}

ui::Task<Message> handle(Studio&, const Message::WindowOpened&) { return {}; }

ui::Task<Message> handle(Studio& s, const Message::SidePanel& m) {
  s.side_panel = m.panel;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::DismissError&) {
  s.error.reset();
  if (s.error_output) s.dismissed.push_back(*std::exchange(s.error_output, std::nullopt));
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::CopyText& m) {
  notify(s, i18n::t("studio.copied"));
  return ui::clipboard::write(m.text);
}

ui::Task<Message> handle(Studio& s, const Message::CloseDialog&) {
  s.dialog.reset();
  s.learn.reset();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::CloseRequested& m) {
  if (m.window != s.main_window) return ui::window::close(m.window);
  const bool unsaved = show_unsaved(s);
  if (!unsaved && !s.engine->is_any_output_active()) return quit::end_program(s);
  s.dialog = Dialog::QuitConfirm{unsaved};
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::WindowClosed& m) {
  if (m.window == s.main_window) return quit::end_program(s);
  if (s.windows.erase(m.window) == 0) return {};
  s.engine->set_multiview(multiview_wanted(s.windows));
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::QuitConfirmed&) { return quit::end_program(s); }

}  // namespace zelvan::studio
