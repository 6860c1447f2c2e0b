#pragma once
// Runs an outside program to its end, within a time limit.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::media::slides {

enum class ProgramEnd {
  Succeeded,  // exit status 0
  Failed,     // another exit status, or killed by a signal
  TimedOut,   // still running at the limit: killed
  Stopped,    // still running when `stop` was set: killed
};

// Starts `program` with `arguments` as a ChildProcess (its argv, no shell, so no text is ever
// parsed as a command) with the studio's environment and standard streams, and waits for it.
// When it ends, at the limit or when `stop` is set, the whole group is killed and the program
// reaped, so helpers it started die with it. The error is the reason it could not start.
Result<ProgramEnd> run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds limit, const std::atomic<bool>* stop);

}  // namespace zelvan::media::slides
