#pragma once
// A bound on how long a program may take to end once its work is saved. Tearing down can wait on
// outside code (a media pipeline that does not stop, a device probe that does not return); past
// the deadline the process ends with `status` without running the rest of its teardown.
#include <chrono>

namespace zelvan {

// Starts the clock; callable once per process. Logs a warning when the deadline passes.
void exit_after(std::chrono::milliseconds deadline, int status);

}  // namespace zelvan
