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
ui::Task<Message> handle(Studio& s, const Message::ProjectPicked& m);

}  // namespace zelvan::studio
