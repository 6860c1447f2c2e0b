#include "keys/update.hpp"

#include <cctype>

namespace zelvan::titles {
namespace {

constexpr float nudge_step = 1;
constexpr float shift_nudge_step = 10;

// The one ASCII character a character key types on its own, lower case; none otherwise.
std::optional<char> ascii_character(const ui::Key& key) {
  if (key.kind != ui::Key::Kind::Character || key.text.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(key.text[0]);
  if (c >= 0x80) return std::nullopt;
  return char(std::tolower(c));
}

// Moves the selected layer; a run of nudges of one layer is one undo step, and nothing is
// clamped, so a layer can leave the canvas.
Task nudge(App& app, ui::NamedKey key, bool shift) {
  const auto layer = app.selected_index();
  if (!layer) return {};
  app.bounds_checkpoint(*layer);
  const float step = shift ? shift_nudge_step : nudge_step;
  auto& bounds = app.tmpl.layers[*layer].bounds;
  switch (key) {
    case ui::NamedKey::ArrowLeft: bounds.x -= step; break;
    case ui::NamedKey::ArrowRight: bounds.x += step; break;
    case ui::NamedKey::ArrowUp: bounds.y -= step; break;
    case ui::NamedKey::ArrowDown: bounds.y += step; break;
    default: break;
  }
  return {};
}

Task named_key(App& app, ui::NamedKey key, const ui::Modifiers& mods) {
  switch (key) {
    case ui::NamedKey::Enter:
      return mods.control ? app.handle(Message::TakeToggle{}) : Task{};
    case ui::NamedKey::Delete:
      return app.selected ? app.handle(Message::DeleteLayer{*app.selected}) : Task{};
    case ui::NamedKey::Escape:
      app.selected.reset();
      return {};
    case ui::NamedKey::ArrowLeft:
    case ui::NamedKey::ArrowRight:
    case ui::NamedKey::ArrowUp:
    case ui::NamedKey::ArrowDown:
      return nudge(app, key, mods.shift);
    default:
      return {};
  }
}

Task character_key(App& app, char c, const ui::Modifiers& mods) {
  if (!mods.control) return {};
  switch (c) {
    case '+':
    case '=': return app.handle(Message::Zoom{1.25f});
    case '-': return app.handle(Message::Zoom{0.8f});
    case '0': return app.handle(Message::ZoomFit{});
    case 'c': return app.handle(Message::Copy{});
    case 'd': return app.handle(Message::Duplicate{});
    case 's': return app.handle(Message::Save{});
    case 'v': return app.handle(Message::Paste{});
    case 'z':
      if (mods.shift)
        app.redo_last();
      else
        app.undo_last();
      return {};
    case 'y': app.redo_last(); return {};
    default: return {};
  }
}

}  // namespace

// Presses only, auto-repeats included; of the modifiers only Ctrl and Shift count.
Task App::on_key(const ui::KeyEvent& event) {
  if (event.kind != ui::KeyEvent::Kind::Pressed) return {};
  if (event.key.kind == ui::Key::Kind::Named) return named_key(*this, event.key.named, event.modifiers);
  if (const auto c = ascii_character(event.key)) return character_key(*this, *c, event.modifiers);
  return {};
}

Task handle(App& app, const Message::Key& m) { return app.on_key(m.event); }

}  // namespace zelvan::titles
