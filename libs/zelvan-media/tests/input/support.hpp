#pragma once
// Real components for the input tests: media files encoded here, a loopback HTTP file server,
// and (from the media test library) GStreamer, the display and sound servers and the fake
// device provider.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/testing/environment.hpp"
#include "zelvan/media/testing/fake_devices.hpp"

namespace zelvan::media::testing {

using namespace std::chrono_literals;

// Runs a launch description to its end; `out` names the filesink whose location is `path`.
// Fails the current test on error.
void encode(const std::string& description, const std::filesystem::path& path);

// A clip with a moving picture and a sine tone: H.264 + AAC in MPEG-TS (streamable) or MP4.
void encode_clip(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, double seconds,
                 bool transport_stream = false);
// A PNG of width × height, opaque.
void encode_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height);

// Serves one file over HTTP/1.0 on 127.0.0.1; can be stopped and started again on its port.
class HttpFileServer {
 public:
  explicit HttpFileServer(std::filesystem::path file);
  ~HttpFileServer();
  void start();
  void stop();
  std::uint16_t port() const { return port_; }
  std::string url() const;
  // Requests answered so far.
  int requests() const { return requests_.load(); }

 private:
  void serve(int listener);
  std::filesystem::path file_;
  std::uint16_t port_ = 0;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<int> requests_{0};
  std::atomic<bool> running_{false};
};

// Keeps the lines logged on `target` from its construction on (the last 256 of the process).
class LogWatch {
 public:
  explicit LogWatch(const std::string& target = "zelvan_media::input");
  // Whether a line containing `text` was logged.
  bool saw(const std::string& text) const;

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// The RGBA bytes of pixel (x, y).
std::array<std::uint8_t, 4> pixel(const picture::Frame& frame, std::uint32_t x, std::uint32_t y);

}  // namespace zelvan::media::testing
