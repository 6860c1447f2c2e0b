#pragma once
// Undo by whole-template snapshots: the checkpoints every editing branch takes before a change,
// undo and redo, and replacing the whole template undoably.
#include <cstddef>
#include <filesystem>
#include <optional>

#include "zelvan/media/template.hpp"

namespace zelvan::titles {
struct App;
}

namespace zelvan::titles::undo {

// A snapshot before a change (the later edits build on it).
void checkpoint(App& app);
// One snapshot for a run of continuous edits of one kind to one layer.
void continuous_checkpoint(App& app, std::size_t layer, std::size_t edit_kind);
// One snapshot for a run of keyboard changes to one layer's bounds.
void bounds_checkpoint(App& app, std::size_t layer);
// Undo and redo of whole-template snapshots, the title shown anew; nothing happens when the
// list is empty.
void undo_last(App& app);
void redo_last(App& app);
// Replaces the whole template undoably (a file opened, a preset): the selection goes, the
// values follow the new template, and it is shown.
void set_template(App& app, media::Template replacement, std::optional<std::filesystem::path> file);

}  // namespace zelvan::titles::undo
