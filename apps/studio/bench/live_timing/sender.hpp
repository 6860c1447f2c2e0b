#pragma once
// A live source as a network camera is one: an SRT listener (several callers may read it) fed
// by a thread of its own that captures a picture every 1/30 s and 10 ms of sound every 10 ms, in
// real time, stamped with their capture instants on the pipeline's running time. Each picture
// carries its capture instant as a time code; once a second the picture flashes white and a
// 50 ms beep of 1 kHz starts at exactly the flash's instant. The pictures are H.264 (x264,
// zero-latency, ultrafast, a key frame a second), the sound AAC, in MPEG-TS.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "zelvan/base/result.hpp"
#include "zelvan/media/gst.hpp"

namespace zelvan::studio::live_timing {

class Sender {
 public:
  // Listens on 127.0.0.1:`port`; `number` goes into the time code.
  static Result<std::unique_ptr<Sender>> start(std::uint16_t port, std::uint32_t number);
  ~Sender();
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  // Holds everything captured from now on for `hold`, then sends it at once, as a network
  // stall does.
  void stall(std::chrono::milliseconds hold);

 private:
  Sender(media::gst::Pipeline pipeline, std::uint32_t number);
  void run();
  void push_picture(std::int64_t index);
  void push_sound(std::int64_t chunk);

  media::gst::Pipeline pipeline_;
  media::gst::Element video_;
  media::gst::Element audio_;
  std::int64_t base_ns_ = 0;  // the pipeline's base time: running time 0
  std::uint32_t number_;
  std::atomic<std::int64_t> hold_until_ns_{0};
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace zelvan::studio::live_timing
