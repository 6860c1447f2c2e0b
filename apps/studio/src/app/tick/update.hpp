#pragma once
// The 33 ms tick of the main loop.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// Logs a blocked interface, counts the tick, refreshes the state from the engine, runs the
// next script step when it is due and takes the waiting MIDI events.
ui::Task<Message> handle(Studio& s, const Message::Tick& tick);

}  // namespace zelvan::studio
