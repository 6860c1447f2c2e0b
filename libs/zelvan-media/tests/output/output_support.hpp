#pragma once
// What the output tests share: feeding an output like the mixer does, waiting for its status,
// probing the files it wrote, and loopback ports for the servers the tests start.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <string>
#include <thread>
#include <vector>

#include "zelvan/media/output.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media::testing {

// GStreamer, initialised once.
void init_gst();

// A temporary home for tests that run pipelines. GStreamer starts first, so its plugin registry
// cache is found in the real home instead of being rebuilt in every test.
class GstTempEnv : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override;
};

// A small format that encodes quickly on a loaded machine.
OutputConfig small_config(std::uint32_t fps = 30);

// Pushes `length` of a test picture and a 440 Hz tone at the config's rate, paced in real time
// like the mixer's ticks; with `leave_out_every` n, every n-th tick has its sound only, as when
// the output drops pictures its encoder cannot take.
void feed(Output& output, const OutputConfig& config, std::chrono::milliseconds length,
          std::uint32_t leave_out_every = 0);

// Polls the status until `done` holds or `timeout` passes; returns the last status seen.
OutputStatus wait_for(const Output& output, const std::function<bool(const OutputStatus&)>& done,
                      std::chrono::milliseconds timeout);
// Until the output is Live or has failed.
OutputStatus wait_live(const Output& output, std::chrono::milliseconds timeout = std::chrono::seconds(3));
// Until the output has come to rest (Stopped or Failed).
OutputStatus wait_ended(const Output& output, std::chrono::milliseconds timeout = std::chrono::seconds(8));

struct MediaInfo {
  std::string error;  // empty when the file could be read
  double seconds = 0;
  std::string video;  // caps name of the first video stream, e.g. "video/x-h264"
  std::string audio;  // caps of the first audio stream as text
};
// What GStreamer's discoverer finds in a file.
MediaInfo discover(const std::filesystem::path& file);

// An MP4 file's top-level boxes in file order: their four-letter types and sizes.
struct TopBox {
  std::string type;
  std::uint64_t size = 0;
};
std::vector<TopBox> top_level_boxes(const std::filesystem::path& file);
std::vector<std::string> box_types(const std::vector<TopBox>& boxes);

// What FFmpeg's ffprobe reads in a file: the container's duration and each packet's size and
// MD5. `error` says why not, when ffprobe is missing or refuses the file.
struct ProbedPackets {
  std::string error;
  double seconds = 0;
  std::vector<std::uint64_t> sizes;
  std::vector<std::string> hashes;
  std::uint64_t bytes() const;
};
ProbedPackets ffprobe(const std::filesystem::path& file);

// Feeds an output on a thread of its own, as the mixer does, until it is destroyed.
class Feeder {
 public:
  Feeder(Output& output, const OutputConfig& config);
  ~Feeder();
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

 private:
  std::atomic<bool> running_ = true;
  std::thread thread_;
};

// Keeps what the "zelvan_media::output" logger writes while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // One entry per record, "level message", without the line end.
  std::vector<std::string> lines() const;

 private:
  std::shared_ptr<spdlog::logger> log_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// A loopback port that was free a moment ago (SOCK_STREAM or SOCK_DGRAM).
std::uint16_t free_port(int socket_type);

}  // namespace zelvan::media::testing
