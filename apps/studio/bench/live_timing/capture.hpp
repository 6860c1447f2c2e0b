#pragma once
// What a reader of an output saw, and the program pictures as they were shown: plain records
// the figures are computed from. Times are steady-clock nanoseconds (time_code.hpp), except
// timestamps, which are running times of the reader's pipeline.
#include <cstdint>
#include <mutex>
#include <vector>

#include "live_timing/time_code.hpp"

namespace zelvan::studio::live_timing {

struct FrameRecord {
  std::int64_t arrival_ns = 0;
  std::int64_t pts_ns = 0;
  Reading code;
};

struct Capture {
  std::vector<FrameRecord> frames;  // in decoding order
  std::vector<std::int64_t> beeps;  // timestamps of the beeps' first samples
};

// One program picture, the first time its time code was shown.
struct Shown {
  std::int64_t seen_ns = 0;
  std::int64_t capture_ns = 0;
  std::uint32_t sender = 0;
};

// The program pictures seen, fed from one thread at a time; a picture that repeats the previous
// one's time code is not a new one.
class ProgramLog {
 public:
  void saw(std::int64_t seen_ns, const Reading& reading) {
    std::lock_guard lock(mutex_);
    ++pictures_;
    if (!reading.capture_ns || (!shown_.empty() && shown_.back().capture_ns == *reading.capture_ns)) return;
    shown_.push_back({seen_ns, *reading.capture_ns, reading.sender});
  }
  std::vector<Shown> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  std::uint64_t pictures() const {
    std::lock_guard lock(mutex_);
    return pictures_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Shown> shown_;
  std::uint64_t pictures_ = 0;
};

}  // namespace zelvan::studio::live_timing
