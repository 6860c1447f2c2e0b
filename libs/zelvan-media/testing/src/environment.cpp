/*
 * Gives tests their surroundings on demand. Each server is a child process held in a
 * function-local static: the first call starts it, and static destruction stops it. Its start
 * function waits until the server shows it is up, Xvfb by writing its display number to a pipe and
 * PulseAudio by accepting a connection, and only then puts the address in this process's
 * environment. PulseAudio keeps its files in the scratch folder, which therefore has to outlive
 * it.
 */
#include "zelvan/media/testing/environment.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gst/gst.h>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zelvan::media::testing {

using namespace std::chrono_literals;

namespace {

// A server process bound to this one: it gets SIGKILL when we die and SIGTERM when we end.
class Child {
 public:
  // `keep_fd` stays open in the child (for Xvfb's -displayfd).
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env, int keep_fd = -1) {
    // Extra entries go in front, so a lookup that stops at the first match finds them before an
    // inherited variable of the same name.
    std::vector<std::string> env_strings(extra_env);
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    // Built before the fork, because the child of a threaded process must not allocate. The
    // pointers lead into `argv` and `env_strings`, which must stay unchanged until execve.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // Had the parent died before prctl took effect, no death signal would come; a changed parent
      // pid reveals that.
      if (getppid() != parent) _exit(127);
      // Keep the child's output off the test's.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep_fd) close(fd);
      execve(args[0], args.data(), envp.data());
      // Reached only when execve fails. _exit skips the static destructors inherited from the
      // parent, which could delete its scratch folder.
      _exit(127);
    }
  }
  ~Child() {
    // After a failed fork pid_ is -1, and kill(-1, ...) would signal every process we may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Allows 100 × 20 ms, about 2 s, for an orderly end before SIGKILL.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t pid_ = -1;
};

bool can_connect(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

}  // namespace

void init_gstreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // One last check, so a condition that came true during the final sleep still counts.
    if (std::chrono::steady_clock::now() >= until) return done();
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvan-input-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
    return std::filesystem::path(pattern);
  }();
  // Removed at exit, after the servers that live in it.
  static const struct Remove {
    // Statics die in reverse order: pulse_server() calls scratch_dir() before creating its server,
    // so the server has stopped when this runs.
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } remove;
  return dir;
}

const std::string& x_display() {
  static const std::string display = [] {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    static Child xvfb({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x360x24",
                       "-nolisten", "tcp"},
                      {}, fds[1]);
    // With our copy of the write end closed, read() reports end of file if Xvfb exits early,
    // instead of poll() waiting out its 30 s.
    close(fds[1]);
    std::string number;
    char c;
    pollfd readable{fds[0], POLLIN, 0};
    while (poll(&readable, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    return ":" + number;
  }();
  setenv("DISPLAY", display.c_str(), 1);
  return display;
}

void pulse_server() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::filesystem::path dir = scratch_dir() / "pulse";
    std::filesystem::create_directories(dir / "runtime");
    const std::string socket_path = (dir / "native").string();
    static Child pulse({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disallow-exit", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_path,
                        "--load=module-null-sink sink_name=zelvan_out", "--load=module-always-sink"},
                       {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                        "PULSE_RUNTIME_PATH=" + (dir / "runtime").string()});
    if (!wait_until([&] { return can_connect(socket_path); }))
      throw std::runtime_error("PulseAudio did not start");
    setenv("PULSE_SERVER", ("unix:" + socket_path).c_str(), 1);
  });
}

// `arguments` passes through the shell, so callers quote for it. Errors and the exit status are
// dropped: a failed command may just give an empty string.
std::string pactl(const std::string& arguments) {
  pulse_server();
  FILE* p = popen(("pactl " + arguments + " 2>/dev/null").c_str(), "r");
  std::string out;
  char chunk[256];
  while (p && fgets(chunk, sizeof(chunk), p)) out += chunk;
  if (p) pclose(p);
  return out;
}

}  // namespace zelvan::media::testing
