#pragma once
// Saving and opening shows: the file dialogs, the show built from the studio, and a loaded show
// made live (its format, inputs and stingers), which rebuilds the engine.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::SaveProject& m);
ui::Task<Message> handle(Studio& s, const Message::OpenProject& m);
// No path: nothing. A failed save or open, or an open while an output runs, only shows a toast.
// A save asked for by the closing question ends the program once it succeeded.
ui::Task<Message> handle(Studio& s, const Message::ProjectPicked& m);
// The save dialog, and the program ends when the show is saved; a cancel or a failure keeps it.
ui::Task<Message> handle(Studio& s, const Message::SaveAndQuit& m);

}  // namespace zelvan::studio
