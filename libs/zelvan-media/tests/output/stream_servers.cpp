/*
 * Runs the far ends that the stream tests talk to, on loopback. HttpResponder answers nginx's
 * publish callback from its own thread and keeps the request bodies under a mutex, while
 * RtmpServer and SrtListener each own a child process through its pid. Their constructors report
 * trouble through error_ instead of throwing it, so a test reads error() before it uses the
 * server. A pid of -1 means that no child is left to signal or reap, which lets kill() be followed
 * by the destructor.
 */
#include "stream_servers.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "output_support.hpp"

extern char** environ;

namespace zelvan::media::testing {

namespace {

constexpr const char* rtmp_module = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  return addr;
}

// A listening TCP socket on a free loopback port.
int listen_any(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 makes the kernel choose a free port at bind; getsockname then reads back which one it
  // was. On failure the caller's port stays as it was.
  sockaddr_in addr = loopback(0);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

std::string nginx_program() {
  for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"}) {
    if (::access(p, X_OK) == 0) return p;
  }
  return {};
}

}  // namespace

// Probes by connecting, since only a listening socket accepts. On loopback a refusal comes back at
// once, so 0.1 seconds gives about five tries; zero or negative seconds return false without one.
bool wait_for_tcp(std::uint16_t port, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in addr = loopback(port);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

HttpResponder::HttpResponder(int status) : status_(status) {
  listener_ = listen_any(port_);
  thread_ = std::thread([this] { serve(); });
}

HttpResponder::~HttpResponder() {
  // The thread sees the flag once its poll or current request ends, and the listener is closed
  // only after the join, so serve() cannot poll a descriptor that is already gone.
  running_ = false;
  thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::vector<std::string> HttpResponder::bodies() const {
  std::lock_guard lock(mutex_);
  return bodies_;
}

void HttpResponder::serve() {
  while (running_) {
    pollfd p{listener_, POLLIN, 0};
    // The 100 ms limit bounds how long an idle thread takes to notice that running_ was cleared.
    // With a listener_ of -1, poll ignores the entry and the loop merely idles.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A client that connects and sends nothing would otherwise hold the only serving thread, and
    // with it the destructor's join.
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request;
    char buf[4096];
    std::size_t body_at = std::string::npos;
    std::size_t length = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
      if (body_at == std::string::npos && (body_at = request.find("\r\n\r\n")) != std::string::npos) {
        body_at += 4;
        for (const char* header : {"Content-Length: ", "content-length: "}) {
          if (const auto h = request.find(header); h != std::string::npos)
            length = std::stoul(request.substr(h + std::char_traits<char>::length(header)));
        }
      }
      // With the blank line found at byte 120, body_at is 124; a Content-Length of 30 then ends
      // the reading at 154 bytes. Without that header, length stays 0 and the request ends with
      // its headers.
      if (body_at != std::string::npos && request.size() >= body_at + length) break;
    }
    {
      // The body is stored before the answer goes out, so whoever sees the publish accepted
      // already finds it in bodies().
      std::lock_guard lock(mutex_);
      bodies_.push_back(body_at == std::string::npos ? std::string() : request.substr(body_at));
    }
    const std::string answer =
        "HTTP/1.0 " + std::to_string(status_) + " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    [[maybe_unused]] const auto written = ::write(fd, answer.data(), answer.size());
    ::close(fd);
  }
}

RtmpServer::RtmpServer(const std::filesystem::path& dir, const std::string& on_publish) {
  if (nginx_program().empty() || ::access(rtmp_module, R_OK) != 0) {
    error_ = "nginx with its RTMP module is not installed (scripts/setup installs nginx-light and libnginx-mod-rtmp)";
    return;
  }
  // Another process may take the free port first: try a few.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (start(dir, on_publish)) return;
  }
}

bool RtmpServer::start(const std::filesystem::path& dir, const std::string& on_publish) {
  std::filesystem::create_directories(dir);
  // Each attempt takes a new port and writes the configuration afresh around it.
  port_ = free_port(SOCK_STREAM);
  {
    std::ofstream conf(dir / "nginx.conf");
    // Without daemon and master process, the spawned child is itself the server, so pid_ is the
    // process that waitpid watches and that a kill takes down with its connections.
    conf << "load_module " << rtmp_module << ";\n"
         << "daemon off;\nmaster_process off;\n"
         << "pid " << (dir / "nginx.pid").string() << ";\n"
         << "error_log " << (dir / "error.log").string() << " info;\n"
         << "events {}\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << port_ << ";\n"
         << "    application live {\n      live on;\n      on_publish " << on_publish << ";\n    }\n  }\n}\n";
  }
  const std::string program = nginx_program();
  const std::string prefix = dir.string() + "/";
  const std::string conf = (dir / "nginx.conf").string();
  const std::string log = (dir / "error.log").string();
  // The -e log is the same file that the configuration names, so errors from before the
  // configuration is read also end up in the text reported below.
  const char* argv[] = {program.c_str(), "-p", prefix.c_str(), "-c", conf.c_str(), "-e", log.c_str(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string console = (dir / "console.log").string();
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, console.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in order: stdout must already point at the console log when stderr is made a
  // copy of it.
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  const int rc = posix_spawn(&pid_, program.c_str(), &files, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    pid_ = -1;
    error_ = "could not start nginx";
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped and its pid may be reused, so stop() must not signal it.
      pid_ = -1;
      std::ifstream in(log);
      error_ = "nginx ended at start: " + std::string(std::istreambuf_iterator<char>(in), {});
      return false;
    }
    // Short waits alternate with the exit check above, so a child that dies early is reported
    // without using up the 10 seconds.
    if (wait_for_tcp(port_, 0.1)) {
      error_.clear();
      return true;
    }
  }
  error_ = "nginx did not listen in time";
  stop();
  return false;
}

RtmpServer::~RtmpServer() { stop(); }

// Asks for an orderly end, allows 300 waits of 10 ms, about 3 seconds, and then forces it. Either
// way the child is reaped.
void RtmpServer::stop() {
  if (pid_ <= 0) return;
  const pid_t pid = std::exchange(pid_, -1);
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Gives the server no chance to say goodbye to its clients, which is how a test stages a crash in
// mid-stream.
void RtmpServer::kill() {
  if (pid_ <= 0) return;
  const pid_t pid = std::exchange(pid_, -1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

SrtListener::SrtListener(std::uint16_t port) {
  const std::string uri = "uri=srt://127.0.0.1:" + std::to_string(port) + "?mode=listener";
  const char* argv[] = {"gst-launch-1.0", "-q", "srtsrc", uri.c_str(), "!", "fakesink", "sync=false", nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid_, argv[0], &files, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    pid_ = -1;
    error_ = "could not start gst-launch-1.0 (scripts/setup installs gstreamer1.0-tools)";
  }
  posix_spawn_file_actions_destroy(&files);
  // Listening once the port is taken.
  const sockaddr_in addr = loopback(port);
  for (int i = 0; pid_ > 0 && i < 500; ++i) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // SRT runs over UDP, where a connect proves nothing, so the probe tries to bind the port
    // itself: EADDRINUSE shows that it is held. 500 tries of 20 ms allow about 10 seconds.
    const bool taken = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno == EADDRINUSE;
    ::close(fd);
    if (taken) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (pid_ > 0) error_ = "the SRT listener did not listen in time";
}

SrtListener::~SrtListener() { kill(); }

void SrtListener::kill() {
  if (pid_ <= 0) return;
  const pid_t pid = std::exchange(pid_, -1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Nothing accepts here: the kernel completes connections into the backlog, so a client gets
// connected and then hears nothing.
SilentListener::SilentListener() { fd_ = listen_any(port_); }
SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zelvan::media::testing
