// Finding, starting and ending the browser process.
#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process/child_process.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/media/browser.hpp"

namespace zelvan::media {
namespace {

// In the profile folder: what the browser writes on its error output.
constexpr const char* errors_file = "browser-errors.log";
// The most that start_failure reads, counted from the beginning of the log.
constexpr std::size_t errors_kept = 64 * 1024;

// In order of preference: find_browser searches every PATH folder for one name before it tries the
// next, so a google-chrome in the last folder wins over a chromium in the first.
constexpr std::array<const char*, 5> browser_names = {"google-chrome", "google-chrome-stable", "chromium",
                                                      "chromium-browser", "microsoft-edge"};

// A folder can have execute permission too, hence the test for a regular file; stat follows links,
// so a link to a program counts.
bool executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Every browser still running, by child id, with its profile folder. Whoever takes an entry out
// ends that browser, so a child is killed and reaped exactly once.
struct Launched {
  ChildProcess process;
  std::filesystem::path profile;
};

struct Running {
  std::mutex mutex;
  std::map<pid_t, Launched> browsers;  // guarded by mutex
};

// Created at the first call and shared by every BrowserSource and shutdown_all. The caller takes
// the mutex before touching the map.
Running& running() {
  static Running instance;
  return instance;
}

// The process ends first, as a running browser could still write into its profile. Callers have
// already taken the entry out of the map and released the lock.
void end_browser(Launched& browser) {
  browser.process.end();
  std::error_code ignored;
  std::filesystem::remove_all(browser.profile, ignored);  // removes links, never what they point at
}

std::filesystem::path temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? std::filesystem::path(tmpdir) : std::filesystem::path("/tmp");
}

Result<std::filesystem::path> make_profile(std::uint16_t port) {
  // mkdtemp replaces the six X's in place, so the name must be a writable string; afterwards it
  // holds the path of the folder created.
  std::string name = (temporary_folder() / fmt::format("zelvan-browser-{}-XXXXXX", port)).string();
  if (!::mkdtemp(name.data())) return Error(std::strerror(errno)).context("profile folder");
  return std::filesystem::path(name);
}

}  // namespace

namespace browser {

std::optional<std::string> find_browser() {
  const char* path = std::getenv("PATH");
  if (!path || !utf8::valid(path)) return std::nullopt;
  const std::string folders = path;
  for (const char* name : browser_names) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = folders.find(':', start);
      // An empty entry means the current folder, as PATH has it: "/usr/bin::/opt" gives
      // "/usr/bin", "" and "/opt", and the bare name is tried for the second.
      const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = folder.empty() ? std::string(name) : folder + "/" + name;
      if (executable_file(candidate)) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return std::nullopt;
}

Result<std::uint16_t> free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error(std::strerror(errno));
  // The port stays zero here, which makes bind choose an unused one; getsockname then reads it
  // back into the same structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The message is taken before close, which may change errno.
    Error error(std::strerror(errno));
    ::close(fd);
    return error;
  }
  ::close(fd);
  // The socket is closed by now, leaving the port for the browser to bind. The kernel gave it in
  // network byte order.
  return ntohs(address.sin_port);
}

void shutdown_all() {
  std::map<pid_t, Launched> browsers;
  {
    // Only the swap needs the lock; ending the browsers happens outside it, so other threads are
    // not held up. A BrowserSource destroyed later finds its entry gone and leaves the process
    // alone.
    std::lock_guard lock(running().mutex);
    browsers.swap(running().browsers);
  }
  for (auto& [pid, browser] : browsers) end_browser(browser);
}

}  // namespace browser

// Makes the profile, starts the browser on it and registers the child. The BrowserSource returned
// holds only the child id and the profile's path; the process itself belongs to the map.
Result<BrowserSource> BrowserSource::launch(const std::string& browser, std::uint16_t port, std::uint32_t width,
                                            std::uint32_t height) {
  auto profile = make_profile(port);
  if (!profile) return std::move(profile).error();
  // No shell: the arguments reach the browser as they are.
  std::vector<std::string> args = {browser,
                                   "--headless=new",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--hide-scrollbars",
                                   "--mute-audio",
                                   "--autoplay-policy=no-user-gesture-required",
                                   fmt::format("--remote-debugging-port={}", port),
                                   fmt::format("--user-data-dir={}", profile->string()),
                                   fmt::format("--window-size={},{}", width, height),
                                   "about:blank"};
  // What the browser says on its way out is kept in its profile, for the reason it did not start.
  const int errors = ::open((*profile / errors_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Registered under the lock it is started under, so shutdown_all never misses a child.
  std::unique_lock lock(running().mutex);
  auto child = ChildProcess::start(args, ChildProcess::Output::discarded, errors);
  if (errors >= 0) ::close(errors);
  if (!child) {
    // Nothing was registered, so the folder is removed here, without holding the lock meanwhile.
    lock.unlock();
    std::error_code ignored;
    std::filesystem::remove_all(*profile, ignored);
    return std::move(child).error().context(browser);
  }
  // Read before the child is moved into the map, where the id becomes its key.
  const pid_t pid = child->pid();
  running().browsers.emplace(pid, Launched{std::move(child).value(), *profile});
  return BrowserSource(pid, *profile);
}

// The source is left with -1 and an empty path, so its destructor neither ends the browser nor
// removes the profile.
BrowserSource::BrowserSource(BrowserSource&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), profile_(std::exchange(other.profile_, {})) {}

BrowserSource::~BrowserSource() {
  if (pid_ <= 0) {
    std::error_code ignored;
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
    return;
  }
  std::optional<Launched> ours;
  {
    std::lock_guard lock(running().mutex);
    // The extracted entry is empty when shutdown_all came first; otherwise this object now owns
    // the browser and ends it after the lock is released.
    if (auto entry = running().browsers.extract(pid_)) ours.emplace(std::move(entry.mapped()));
  }
  if (ours) end_browser(*ours);
}

std::string BrowserSource::start_failure() const {
  // A browser still running has given no reason of its own, so its log is not read.
  if (!exited()) return "the browser did not start: it did not offer its page in time";
  std::ifstream in(profile_ / errors_file, std::ios::binary);
  std::string text(errors_kept, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.find("--no-sandbox") != std::string::npos && ::geteuid() == 0)
    return "the browser did not start: Chromium does not run as root without its sandbox; run the studio as an "
           "ordinary user";
  // The last line with something on it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // With trailing blanks gone, "first\nlast" has its last newline at 5 and gives "last" from 6;
  // text without a newline is taken whole.
  const auto line = text.substr(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
  // An empty log, or a line that is not valid UTF-8, gives the general reason instead.
  if (line.empty() || !utf8::valid(line)) return "the browser did not start: it ended at once";
  return fmt::format("the browser did not start: {}", line);
}

bool BrowserSource::exited() const {
  siginfo_t info{};
  // WNOWAIT leaves an ended child to be reaped by whoever ends it. A failing call, as for a child
  // already reaped, counts as exited.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  // With WNOHANG the call also succeeds while the child runs, and si_pid is then 0.
  return info.si_pid != 0;
}

}  // namespace zelvan::media
