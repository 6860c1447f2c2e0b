#pragma once
// The figures of one pipeline's run, from what its readers and its program saw. Every window is
// placed by the senders' capture instants (the time codes), so a frame or a beep counts where it
// was captured, however late it came out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "live_timing/capture.hpp"

namespace zelvan::studio::live_timing {

constexpr std::int64_t frame_ns = 1'000'000'000 / 30;

struct Timeline {
  std::int64_t begin = 0;  // the steady part starts: outputs had their warm-up
  std::int64_t source_stall = 0;
  std::int64_t source_stall_end = 0;
  std::optional<std::int64_t> mixer_stall;  // the studio's rows only
  std::optional<std::int64_t> mixer_stall_end;
  std::int64_t end = 0;
};

// Milliseconds: the middle and the 95th percentile of a set.
struct Spread {
  double median = 0, p95 = 0;
  std::size_t count = 0;
};

struct Range {
  double min = 0, max = 0;
  std::size_t count = 0;
};

// The parts of the run the sound's offset is given for.
enum Part { Steady, AfterSourceStall, AfterMixerStall, part_count };
const char* name_of(Part part);

struct Figures {
  Spread program;  // source to program picture
  Spread stream;   // source to a viewer of the stream
  std::array<Range, part_count> stream_sync{};  // beep − flash, stream timestamps
  std::array<Range, part_count> record_sync{};  // the same in the recording
  std::uint64_t repeated = 0, dropped = 0, steps = 0;  // in the stream, outside the stall windows
  std::uint64_t unreadable = 0;  // stream pictures arriving after the warm-up whose time code did not read
  std::optional<double> record_minus_event_ms;
};

// `event_ns`: wall time from the recording's start to its stop.
Figures figures_of(const Timeline& timeline, const std::vector<Shown>& program, const Capture& stream,
                   const Capture& record, std::int64_t event_ns);

}  // namespace zelvan::studio::live_timing
