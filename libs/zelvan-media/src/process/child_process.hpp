#pragma once
// Outside programs (the browser, LibreOffice, pdftoppm) started so that they never outlive us.
//
// The program runs as the leader of a process group of its own, beside a guard: a small shell
// ("zelvan-guard") in the same group that waits on a pipe only we hold open. However we end,
// SIGKILL included, the kernel closes the pipe and the guard kills the whole group, so the
// helpers the program started (LibreOffice's soffice.bin under its launcher) end too. The
// leader also gets SIGKILL at once when the thread that started it ends.
//
// Threads: one ChildProcess belongs to one thread at a time; start may run on any thread.
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "zelvan/base/result.hpp"

namespace zelvan::media {

class ChildProcess {
 public:
  enum class Output { inherited, discarded };

  // Runs the program at the path argv[0] with `argv` (no shell, no PATH search, so no text is
  // ever read as a command), with no signal blocked, the signals we may have changed at their
  // defaults, only the standard streams open (output and errors to /dev/null when discarded)
  // and our environment. With `errors_to` (a descriptor of ours), a discarded program's error
  // output goes there instead, for the reason it gives when it will not start. The error: why it
  // could not be started.
  static Result<ChildProcess> start(const std::vector<std::string>& argv, Output output, int errors_to = -1);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess() { end(); }

  pid_t pid() const noexcept { return pid_; }
  // The leader's wait status once it has ended (it is reaped then; −1 when the status could
  // not be read); none while it runs.
  std::optional<int> poll();
  // Kills the whole group and reaps the leader and the guard. Later calls do nothing.
  void end();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}

  pid_t pid_ = -1;
  pid_t guard_ = -1;
  int guard_pipe_ = -1;  // our end of the guard's pipe
  bool reaped_ = false;  // the leader's status has been taken
};

}  // namespace zelvan::media
