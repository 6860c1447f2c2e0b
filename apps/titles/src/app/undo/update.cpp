#include "undo/update.hpp"

#include "app.hpp"
#include "data/update.hpp"
#include "ops/show.hpp"
#include "playout/update.hpp"

namespace zelvan::titles::undo {
namespace {

constexpr std::size_t max_undo = 100;

// What undo and redo share once the template is swapped.
void after_history_step(App& app) {
  if (app.selected && *app.selected >= app.tmpl.layers.size()) app.selected.reset();
  app.checkpoint_key.reset();
  // A drag in progress held the template that was just replaced.
  if (app.dragging) app.drag_stale = true;
  playout::sync_values(app);
  show_title(app);
}

}  // namespace

void checkpoint(App& app) {
  if (app.undo.size() >= max_undo)
    app.undo.erase(app.undo.begin(), app.undo.begin() + std::ptrdiff_t(app.undo.size() - max_undo + 1));
  app.undo.push_back(app.tmpl);
  app.redo.clear();
  app.dirty = true;
  app.checkpoint_key.reset();
  if (app.dragging) app.drag_stale = true;
}

void continuous_checkpoint(App& app, std::size_t layer, std::size_t edit_kind) {
  const CheckpointKey key{CheckpointKey::Edit{layer, edit_kind}};
  if (app.checkpoint_key == key) return;
  checkpoint(app);
  app.checkpoint_key = key;
}

void bounds_checkpoint(App& app, std::size_t layer) {
  const CheckpointKey key{CheckpointKey::Bounds{layer}};
  if (app.checkpoint_key == key) return;
  checkpoint(app);
  app.checkpoint_key = key;
}

void undo_last(App& app) {
  if (app.undo.empty()) return;
  app.redo.push_back(std::exchange(app.tmpl, std::move(app.undo.back())));
  app.undo.pop_back();
  after_history_step(app);
}

// The replaced template goes back onto `undo` without the cap, and `redo` keeps the rest.
void redo_last(App& app) {
  if (app.redo.empty()) return;
  app.undo.push_back(std::exchange(app.tmpl, std::move(app.redo.back())));
  app.redo.pop_back();
  after_history_step(app);
}

void set_template(App& app, media::Template replacement, std::optional<std::filesystem::path> file) {
  checkpoint(app);
  app.tmpl = std::move(replacement);
  app.dirty = false;
  app.path = std::move(file);
  app.selected.reset();
  app.values = app.tmpl.default_values();
  playout::sync_values(app);
  data::apply_row(app);
  show_title(app);
}

}  // namespace zelvan::titles::undo
