#include "slides/program.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace zelvan::media::slides {
namespace {

using namespace std::chrono_literals;

constexpr auto poll_interval = 20ms;

// Spawn attributes: a new process group (so the group can be killed as one), no signal blocked,
// and the signals whose handling the studio may have changed back at their defaults.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setpgroup(&attr_, 0);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &defaults);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// Kills what is left of the group and reaps the leader (when it has not been reaped yet).
void end_group(pid_t leader, bool reaped) {
  kill(-leader, SIGKILL);
  if (reaped) return;
  while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Result<ProgramEnd> run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const SpawnAttributes attributes;
  pid_t pid = -1;
  if (const int failed = posix_spawn(&pid, program.c_str(), nullptr, attributes.get(), argv.data(), environ))
    return Error(std::strerror(failed));

  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      end_group(pid, /*reaped=*/true);
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProgramEnd::Succeeded : ProgramEnd::Failed;
    }
    if (done < 0 && errno != EINTR) {
      end_group(pid, /*reaped=*/true);
      return ProgramEnd::Failed;
    }
    if (stop && stop->load()) {
      end_group(pid, /*reaped=*/false);
      return ProgramEnd::Stopped;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      end_group(pid, /*reaped=*/false);
      return ProgramEnd::TimedOut;
    }
    std::this_thread::sleep_for(poll_interval);
  }
}

}  // namespace zelvan::media::slides
