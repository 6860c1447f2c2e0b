/*
 * Starts the child, then looks at it again and again, sleeping in between, until it has exited,
 * the stop flag is set or the deadline has passed. The exit is tested first, so a child found
 * finished is reported by its own status even when the limit is already over.
 */
#include "slides/program.hpp"

#include <sys/wait.h>
#include <thread>

#include "process/child_process.hpp"

namespace zelvan::media::slides {
namespace {

using namespace std::chrono_literals;

// A stop request or an exit can go unnoticed for about this long.
constexpr auto poll_interval = 20ms;

}  // namespace

Result<ProgramEnd> run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto child = ChildProcess::start(argv, ChildProcess::Output::inherited);
  if (!child) return std::move(child).error();

  // Every way out ends the child's whole group, so helpers it started die with it.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (const auto status = child->poll())
      return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? ProgramEnd::Succeeded : ProgramEnd::Failed;
    // A null `stop` leaves the limit as the one way to cut the run short.
    if (stop && stop->load()) return ProgramEnd::Stopped;
    if (std::chrono::steady_clock::now() >= deadline) return ProgramEnd::TimedOut;
    std::this_thread::sleep_for(poll_interval);
  }
}

}  // namespace zelvan::media::slides
