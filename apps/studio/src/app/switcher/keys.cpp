#include "app/switcher/keys.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/ops/settings.hpp"
#include "app/switcher/update.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::studio {
namespace switcher {

std::optional<std::string> key_name(const ui::Key& key, const ui::Modifiers& modifiers) {
  std::string name;
  switch (key.kind) {
    case ui::Key::Kind::Unidentified:
      return std::nullopt;
    case ui::Key::Kind::Named:
      if (key.is(ui::NamedKey::Shift) || key.is(ui::NamedKey::Control) || key.is(ui::NamedKey::Alt) ||
          key.is(ui::NamedKey::Super))
        return std::nullopt;
      name = ui::key_name(key.named);
      break;
    case ui::Key::Kind::Character:
      name = media::to_upper(key.text);
      break;
  }
  std::string prefix;
  if (modifiers.control) prefix += "Ctrl+";
  if (modifiers.alt) prefix += "Alt+";
  if (modifiers.shift) prefix += "Shift+";
  if (modifiers.logo) prefix += "Super+";
  return prefix + name;
}

}  // namespace switcher

namespace {

std::optional<Action> first_shortcut(const AppSettings& settings, const std::string& name) {
  const auto found = std::ranges::find_if(settings.shortcuts, [&](const auto& b) { return b.first == name; });
  if (found == settings.shortcuts.end()) return std::nullopt;
  return found->second;
}

void bind_key(Studio& s, std::string name) {
  auto action = std::move(*s.learn);
  s.learn.reset();
  std::erase_if(s.settings.shortcuts, [&](const auto& b) { return b.first == name; });
  s.settings.shortcuts.emplace_back(std::move(name), std::move(action));
  save_settings(s);
  sync_settings_draft(s);
}

// The keys every studio knows, read without their modifiers (Shift+1 is the digit 1).
std::optional<Message> built_in(const Studio& s, const ui::KeyEvent& event) {
  const ui::Key& key = event.key;
  if (key.is(ui::NamedKey::Enter)) return Message::Cut{};
  if (key.is(ui::NamedKey::Space)) return Message::Auto{};
  if (key.kind != ui::Key::Kind::Character || key.text.empty()) return std::nullopt;
  if (event.modifiers.control && key.text == "o") return Message::OpenProject{};
  if (event.modifiers.control && key.text == "s") return Message::SaveProject{};
  const char first = key.text.front();
  if (first < '0' || first > '9') return std::nullopt;
  const std::size_t position = first == '0' ? 10 : static_cast<std::size_t>(first - '0');
  if (position > s.inputs.size()) return std::nullopt;
  const std::uint64_t id = s.inputs[position - 1].id;
  if (event.modifiers.shift) return Message::QuickPlay{id};
  return Message::Preview{id};
}

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::Key& m) {
  const ui::KeyEvent& event = m.event;
  if (event.kind != ui::KeyEvent::Kind::Pressed || event.repeat) return {};
  const auto name = switcher::key_name(event.key, event.modifiers);
  if (s.learn && name && *name != "Escape") {
    bind_key(s, *name);
    return {};
  }
  if (s.dialog) {
    if (event.key.is(ui::NamedKey::Escape)) {
      s.dialog.reset();
      s.learn.reset();
    }
    return {};
  }
  if (name) {
    if (auto action = first_shortcut(s.settings, *name)) return execute(s, *action);
  }
  if (auto message = built_in(s, event)) return update(s, std::move(*message));
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::LearnShortcut& m) {
  s.learn = m.action;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::ClearShortcuts& m) {
  std::erase_if(s.settings.shortcuts, [&](const auto& b) { return b.second == m.action; });
  std::erase_if(s.settings.midi, [&](const auto& b) { return b.second == m.action; });
  save_settings(s);
  sync_settings_draft(s);
  return {};
}

}  // namespace zelvan::studio
