#pragma once
// Ending the program. Every output is asked to stop first and the loop runs on until each has
// finished its file or stream (or failed), for at most a few seconds, so that a recording is
// closed properly rather than cut off.
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio::quit {

// Stops every output; ends the program now when none is still finishing, else on the tick
// that finds them all done.
ui::Task<Message> end_program(Studio& s);

// On every tick: once the program is ending, ends it when no output is still finishing or the
// time allowed is over.
ui::Task<Message> end_when_outputs_finished(Studio& s);

}  // namespace zelvan::studio::quit
