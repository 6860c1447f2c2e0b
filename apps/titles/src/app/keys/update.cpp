#include "keys/update.hpp"

#include <cctype>

#include "ops/selection.hpp"
#include "ops/show.hpp"
#include "undo/update.hpp"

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
  const auto layer = layers::selected_index(app);
  if (!layer) return {};
  undo::bounds_checkpoint(app, *layer);
  const float step = shift ? shift_nudge_step : nudge_step;
  auto& bounds = app.tmpl.layers[*layer].bounds;
  switch (key) {
    case ui::NamedKey::ArrowLeft: bounds.x -= step; break;
    case ui::NamedKey::ArrowRight: bounds.x += step; break;
    case ui::NamedKey::ArrowUp: bounds.y -= step; break;
    case ui::NamedKey::ArrowDown: bounds.y += step; break;
    default: break;
  }
  show_title(app);
  return {};
}

Task named_key(App& app, ui::NamedKey key, const ui::Modifiers& mods) {
  switch (key) {
    case ui::NamedKey::Enter:
      return mods.control ? update(app, Message::TakeToggle{}) : Task{};
    case ui::NamedKey::Delete:
      return app.selected ? update(app, Message::DeleteLayer{*app.selected}) : Task{};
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
    case '=': return update(app, Message::Zoom{1.25f});
    case '-': return update(app, Message::Zoom{0.8f});
    case '0': return update(app, Message::ZoomFit{});
    case 'c': return update(app, Message::Copy{});
    case 'd': return update(app, Message::Duplicate{});
    case 's': return update(app, Message::Save{});
    case 'v': return update(app, Message::Paste{});
    case 'z':
      if (mods.shift)
        undo::redo_last(app);
      else
        undo::undo_last(app);
      return {};
    case 'y': undo::redo_last(app); return {};
    default: return {};
  }
}

}  // namespace

// Presses only, auto-repeats included; of the modifiers only Ctrl and Shift count. A shortcut
// changes the state or does what its button's message does, through `update`.
Task handle(App& app, const Message::Key& m) {
  const ui::KeyEvent& event = m.event;
  if (event.kind != ui::KeyEvent::Kind::Pressed) return {};
  if (event.key.kind == ui::Key::Kind::Named) return named_key(app, event.key.named, event.modifiers);
  if (const auto c = ascii_character(event.key)) return character_key(app, *c, event.modifiers);
  return {};
}

}  // namespace zelvan::titles
