#include "process/child_process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvan::media {
namespace {

// Both ends close with the object, each at most once.
struct Pipe {
  std::array<int, 2> fd{-1, -1};
  Pipe() = default;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  bool open() { return ::pipe2(fd.data(), O_CLOEXEC) == 0; }
  void close_end(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
  int release(int end) { return std::exchange(fd[end], -1); }
};

constexpr int signals_to_default[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD};

void reap(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The calls between fork and exec, and the guard's whole life, are async-signal-safe only: the
// other threads' locks were copied in whatever state they were.

// Waits for `go` (no byte: we ended before the guard stood), then becomes the program.
// Reports errno on `report` when exec fails.
[[noreturn]] void exec_program(char* const* argv, ChildProcess::Output output, int errors_to, pid_t parent,
                               int go_read, int go_write, int report) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  ::close(go_write);
  char byte = 0;
  ssize_t got = 0;
  while ((got = ::read(go_read, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (got != 1) ::_exit(127);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int sig : signals_to_default) ::sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Our descriptors (sockets, files, locks, other guards' pipes) stay out of the program.
  ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
  if (output == ChildProcess::Output::discarded) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(errors_to >= 0 ? errors_to : null, STDERR_FILENO);
    }
  }
  ::execv(argv[0], argv);
  const int error = errno;
  [[maybe_unused]] auto written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

// What the guard runs: a shell, because a forked copy of us that never execs would hold our
// whole memory image, and every page we changed later would then be copied. Reading its input
// ends when the last writer of the pipe is gone.
constexpr const char* guard_script = R"(read -r _; kill -s KILL -- "-$1")";
constexpr const char* shell = "/bin/sh";

// Joins the program's group and waits until the last writer of `pipe` is gone: we have ended,
// or let the program go. Then kills the group, itself included. Only SIGKILL ends it before.
[[noreturn]] void guard(char* const* argv, pid_t group, int pipe) {
  ::setpgid(0, group);
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);  // kept across exec
  ::dup2(pipe, STDIN_FILENO);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  // Only the pipe stays open: a copy of a write end held here would keep some pipe open forever.
  ::syscall(SYS_close_range, 3u, ~0u, 0u);
  // No environment: nothing of ours (BASH_ENV and the like) can change what the shell runs.
  char* const no_environment[] = {nullptr};
  ::execve(shell, argv, no_environment);
  char byte = 0;
  while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
  ::kill(-group, SIGKILL);
  ::_exit(0);
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const std::vector<std::string>& args, Output output, int errors_to) {
  if (args.empty()) return Error("no program given");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Pipe go;
  Pipe report;
  Pipe guard_pipe;
  if (!go.open() || !report.open() || !guard_pipe.open()) return Error(std::strerror(errno));

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return Error(std::strerror(errno));
  if (pid == 0) exec_program(argv.data(), output, errors_to, parent, go.fd[0], go.fd[1], report.fd[1]);
  // Set on both sides, so it holds whichever runs first.
  ::setpgid(pid, pid);
  ChildProcess child(pid);  // from here on, leaving ends it
  report.close_end(1);

  std::string group = std::to_string(pid);
  std::string name = "zelvan-guard";
  std::string option = "-c";
  std::string script = guard_script;
  char* const guard_argv[] = {name.data(), option.data(), script.data(), name.data(), group.data(), nullptr};
  const pid_t keeper = ::fork();
  if (keeper < 0) return Error(std::strerror(errno));
  if (keeper == 0) guard(guard_argv, pid, guard_pipe.fd[0]);
  ::setpgid(keeper, pid);
  child.guard_ = keeper;
  child.guard_pipe_ = guard_pipe.release(1);

  // The guard stands: the program may start. Our read end stays open until then, so a program
  // that is gone already costs no SIGPIPE.
  const char byte = 1;
  if (::write(go.fd[1], &byte, 1) != 1) return Error(std::strerror(errno));
  go.close_end(0);
  go.close_end(1);
  int child_error = 0;
  ssize_t got = 0;
  while ((got = ::read(report.fd[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  if (got == sizeof child_error) return Error(std::strerror(child_error));
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      guard_(std::exchange(other.guard_, -1)),
      guard_pipe_(std::exchange(other.guard_pipe_, -1)),
      reaped_(other.reaped_) {}

std::optional<int> ChildProcess::poll() {
  if (pid_ <= 0 || reaped_) return -1;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    reaped_ = true;
    return status;
  }
  if (done < 0 && errno != EINTR) {
    reaped_ = true;
    return -1;
  }
  return std::nullopt;
}

void ChildProcess::end() {
  if (pid_ <= 0) return;
  // The guard keeps the group in being until it is reaped, so its id still names our group.
  ::kill(-pid_, SIGKILL);
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    reap(pid_);
  }
  if (guard_pipe_ >= 0) ::close(guard_pipe_);
  if (guard_ > 0) reap(guard_);
  pid_ = -1;
  guard_ = -1;
  guard_pipe_ = -1;
}

}  // namespace zelvan::media
