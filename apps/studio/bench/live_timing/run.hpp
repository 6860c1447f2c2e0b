#pragma once
// One run of the live-timing measurement: the senders, the studio's engine with its stream and
// recording, then GStreamer's compositor pipeline on fresh senders, and the readers; then the
// figures of each from what was read.
#include <chrono>
#include <cstdint>
#include <string>

#include "live_timing/figures.hpp"

namespace zelvan::studio::live_timing {

// When things happen, from the outputs' start.
struct Schedule {
  std::chrono::milliseconds steady, source_stall, mixer_stall, end;
};

struct Run {
  std::string error;  // empty when the run worked
  Figures studio, peer;
  // The first sender read directly: what one encoding and decoding of its own adds, the base
  // the others are read against.
  Figures source;
  // Ticks the studio's mixer started late (what raises the "running late" alert) from the
  // outputs' start to the first stall.
  std::uint64_t late_ticks_at_start = 0;
  double seconds = 0;
  double load = 0;
};

// Runs the plan with `busy_cores` spinning processes beside it; a run that could not be set
// up has its error set and no figures.
Run measure(unsigned busy_cores, const Schedule& plan);

}  // namespace zelvan::studio::live_timing
