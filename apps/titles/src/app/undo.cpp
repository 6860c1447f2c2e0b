// Undo by whole-template snapshots: the checkpoints every editing branch takes before a change,
// the coalescing of continuous edits into one step, and undo and redo.
#include "app.hpp"

namespace zelvan::titles {
namespace {

constexpr std::size_t max_undo = 100;

// What undo and redo share once the template is swapped.
void after_history_step(App& app) {
  if (app.selected && *app.selected >= app.tmpl.layers.size()) app.selected.reset();
  app.checkpoint_key.reset();
  // A drag in progress held the template that was just replaced.
  if (app.dragging) app.drag_stale = true;
  app.sync_values();
}

}  // namespace

void App::checkpoint() {
  if (undo.size() >= max_undo)
    undo.erase(undo.begin(), undo.begin() + std::ptrdiff_t(undo.size() - max_undo + 1));
  undo.push_back(tmpl);
  redo.clear();
  dirty = true;
  checkpoint_key.reset();
  if (dragging) drag_stale = true;
}

void App::continuous_checkpoint(std::size_t layer, std::size_t edit_kind) {
  const CheckpointKey key{CheckpointKey::Edit{layer, edit_kind}};
  if (checkpoint_key == key) return;
  checkpoint();
  checkpoint_key = key;
}

void App::bounds_checkpoint(std::size_t layer) {
  const CheckpointKey key{CheckpointKey::Bounds{layer}};
  if (checkpoint_key == key) return;
  checkpoint();
  checkpoint_key = key;
}

void App::undo_last() {
  if (undo.empty()) return;
  redo.push_back(std::exchange(tmpl, std::move(undo.back())));
  undo.pop_back();
  after_history_step(*this);
}

// The replaced template goes back onto `undo` without the cap, and `redo` keeps the rest.
void App::redo_last() {
  if (redo.empty()) return;
  undo.push_back(std::exchange(tmpl, std::move(redo.back())));
  redo.pop_back();
  after_history_step(*this);
}

void App::set_template(media::Template replacement, std::optional<std::filesystem::path> file) {
  checkpoint();
  tmpl = std::move(replacement);
  dirty = false;
  path = std::move(file);
  selected.reset();
  values = tmpl.default_values();
  sync_values();
  apply_row();
}

}  // namespace zelvan::titles
