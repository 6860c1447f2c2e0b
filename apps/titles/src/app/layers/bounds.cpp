// Moving and resizing: canvas drags, typed bounds and the align buttons.
#include <charconv>
#include <cmath>

#include "layers/update.hpp"
#include "ops/selection.hpp"
#include "ops/show.hpp"
#include "undo/update.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::titles {
namespace {

constexpr float design_width = 1920;
constexpr float design_height = 1080;

bool finite(const media::Box2& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.w) && std::isfinite(b.h);
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<float> layers::read_bound(std::string_view text) {
  text = trimmed(text);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  }
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "inf", "nan" and out-of-range numbers read, but no template could save them.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One snapshot for the whole drag, at its first move. A drag whose template was replaced or
// changed under it (delete, undo, a file opened) moves nothing more: its layer index may name
// another layer by now.
Task handle(App& app, const Message::Dragged& m) {
  if (m.ended) {
    app.dragging = false;
    app.drag_stale = false;
    return {};
  }
  if (app.drag_stale || !finite(m.bounds)) return {};
  if (!app.dragging) {
    undo::checkpoint(app);
    app.dragging = true;
  }
  if (m.layer < app.tmpl.layers.size()) app.tmpl.layers[m.layer].bounds = m.bounds;
  show_title(app);
  return {};
}

Task handle(App& app, const Message::BoundsText& m) {
  const auto value = layers::read_bound(m.text);
  if (!value) return {};
  undo::bounds_checkpoint(app, m.layer);
  if (m.layer >= app.tmpl.layers.size()) return {};
  media::Box2& b = app.tmpl.layers[m.layer].bounds;
  switch (m.coordinate) {
    case 'x':
      b.x = *value;
      break;
    case 'y':
      b.y = *value;
      break;
    case 'w':
      b.w = std::max(*value, 1.0f);
      break;
    default:
      b.h = std::max(*value, 1.0f);
      break;
  }
  show_title(app);
  return {};
}

// Always a snapshot, even when the layer is already in place.
Task handle(App& app, const Message::Align& m) {
  const auto i = layers::selected_index(app);
  if (!i) return {};
  undo::checkpoint(app);
  media::Box2& b = app.tmpl.layers[*i].bounds;
  switch (m.to) {
    case 0:
      b.x = 0;
      break;
    case 1:
      b.x = std::round((design_width - b.w) / 2);
      break;
    case 2:
      b.x = design_width - b.w;
      break;
    case 3:
      b.y = 0;
      break;
    case 4:
      b.y = std::round((design_height - b.h) / 2);
      break;
    case 5:
      b.y = design_height - b.h;
      break;
    default:
      break;
  }
  show_title(app);
  return {};
}

}  // namespace zelvan::titles
