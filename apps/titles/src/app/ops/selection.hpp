#pragma once
// The selected layer, for the handlers and views that act on it.
#include <cstddef>
#include <optional>

#include "app.hpp"

namespace zelvan::titles::layers {

// The selected layer when the selection is in range.
inline std::optional<std::size_t> selected_index(const App& app) {
  if (app.selected && *app.selected < app.tmpl.layers.size()) return app.selected;
  return std::nullopt;
}

}  // namespace zelvan::titles::layers
