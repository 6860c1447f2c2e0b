#pragma once
// The edit-input dialog: opening it on a private copy of an input, its tabs, its changes, and
// Save, which hands the copy to the engine. Changes arriving while it is closed are dropped.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// Replaces any open dialog by the edit dialog of a listed input; an unknown id does nothing.
ui::Task<Message> handle(Studio& s, const Message::Edit& m);
ui::Task<Message> handle(Studio& s, const Message::EditTabChosen& m);
ui::Task<Message> handle(Studio& s, const Message::EditChanged& m);
// Closes the dialog; the edit dialog's copy replaces the input's configuration, changed or not.
ui::Task<Message> handle(Studio& s, const Message::EditSave& m);
ui::Task<Message> handle(Studio& s, const Message::PickLut& m);
// The chosen LUT file becomes the copy's, while the edit dialog is open.
ui::Task<Message> handle(Studio& s, const Message::LutPicked& m);

}  // namespace zelvan::studio
