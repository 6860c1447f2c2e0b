#pragma once
// Loopback servers that the streaming tests start and stop themselves.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zelvan::media::testing {

// Answers every HTTP request with one status code and keeps the request bodies (nginx's
// on_publish callback posts the stream name there).
class HttpResponder {
 public:
  explicit HttpResponder(int status);
  ~HttpResponder();
  HttpResponder(const HttpResponder&) = delete;
  HttpResponder& operator=(const HttpResponder&) = delete;

  std::uint16_t port() const { return port_; }
  std::vector<std::string> bodies() const;

 private:
  void serve();

  int status_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> running_ = true;
  mutable std::mutex mutex_;
  std::vector<std::string> bodies_;  // guarded by mutex_
  std::thread thread_;
};

// nginx with its RTMP module on a free loopback port, application "live", every publish
// checked by `on_publish`. Runs in the foreground from its own folder; ended in the destructor.
class RtmpServer {
 public:
  RtmpServer(const std::filesystem::path& dir, const std::string& on_publish);
  ~RtmpServer();
  RtmpServer(const RtmpServer&) = delete;
  RtmpServer& operator=(const RtmpServer&) = delete;

  // Empty when the server is up, else why not.
  const std::string& error() const { return error_; }
  std::string url() const { return "rtmp://127.0.0.1:" + std::to_string(port_) + "/live"; }
  // Ends the server at once, as a crash would: its connections drop without a word.
  void kill();

 private:
  bool start(const std::filesystem::path& dir, const std::string& on_publish);
  void stop();

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string error_;
};

// A TCP port that takes connections into its backlog and never answers: a dead server.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// An SRT listener in a process of its own (gst-launch-1.0 with "srtsrc" into "fakesink"), so that
// it can die as a crashed receiver does.
class SrtListener {
 public:
  explicit SrtListener(std::uint16_t port);
  ~SrtListener();
  SrtListener(const SrtListener&) = delete;
  SrtListener& operator=(const SrtListener&) = delete;
  // Empty when the process runs, else why not.
  const std::string& error() const { return error_; }
  void kill();

 private:
  pid_t pid_ = -1;
  std::string error_;
};

// True once a TCP connection to the loopback port succeeds, polling up to `seconds`.
bool wait_for_tcp(std::uint16_t port, double seconds);

}  // namespace zelvan::media::testing
