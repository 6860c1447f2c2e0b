#include "live_timing/figures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelvan::studio::live_timing {
namespace {

constexpr std::int64_t second_ns = 1'000'000'000;
// How long after a stall the sound must be back in step.
constexpr std::int64_t settle_ns = 2 * second_ns;
// Pictures captured this long around a stall are left out of the latencies and the repeated and
// dropped frames: a stall delays and bunches them by design. A stall of the mixer reaches
// pictures captured up to the program's latency before it; a stall of the sender reaches those
// still in its own pipeline when it pauses (its last picture sent is shown until it resumes).
constexpr std::int64_t after_stall_ns = 1'500'000'000, before_mixer_stall_ns = 2 * second_ns,
                       before_source_stall_ns = second_ns / 2;
// A beep belongs to the flash whose timestamp is nearest, within half the flashes' spacing.
constexpr std::int64_t beep_match_ns = second_ns / 2;
constexpr std::uint32_t program_sender = 0;

double ms(std::int64_t ns) { return double(ns) / 1e6; }

bool measured(const Timeline& t, std::int64_t capture) {
  if (capture < t.begin || capture >= t.end) return false;
  if (capture >= t.source_stall - before_source_stall_ns && capture < t.source_stall_end + after_stall_ns)
    return false;
  if (t.mixer_stall && capture >= *t.mixer_stall - before_mixer_stall_ns &&
      capture < *t.mixer_stall_end + after_stall_ns)
    return false;
  return true;
}

std::optional<Part> part_of(const Timeline& t, std::int64_t capture) {
  if (capture >= t.begin && capture < t.source_stall) return Steady;
  const std::int64_t second_part = t.mixer_stall.value_or(t.end);
  if (capture >= t.source_stall_end + settle_ns && capture < second_part) return AfterSourceStall;
  if (t.mixer_stall && capture >= *t.mixer_stall_end + settle_ns && capture < t.end) return AfterMixerStall;
  return std::nullopt;
}

Spread spread_of(std::vector<std::int64_t> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return ms(values[std::size_t(q * double(values.size() - 1) + 0.5)]); };
  return {at(0.5), at(0.95), values.size()};
}

void add(Range& range, double value) {
  range.min = range.count == 0 ? value : std::min(range.min, value);
  range.max = range.count == 0 ? value : std::max(range.max, value);
  ++range.count;
}

bool from_program(const Reading& code) { return code.capture_ns && code.sender == program_sender; }

// Beep onset − flash picture, by timestamp, for each flash (its first picture), by part.
std::array<Range, part_count> sync_of(const Timeline& t, const Capture& capture) {
  std::array<Range, part_count> parts{};
  bool previous_flash = false;
  for (const FrameRecord& frame : capture.frames) {
    const bool flash = from_program(frame.code) && frame.code.flash;
    const bool first = flash && !previous_flash;
    previous_flash = flash;
    if (!first) continue;
    const auto part = part_of(t, *frame.code.capture_ns);
    if (!part) continue;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t beep : capture.beeps)
      if (std::llabs(beep - frame.pts_ns) < std::llabs(best)) best = beep - frame.pts_ns;
    if (std::llabs(best) <= beep_match_ns) add(parts[*part], ms(best));
  }
  return parts;
}

}  // namespace

const char* name_of(Part part) {
  switch (part) {
    case Steady: return "steady";
    case AfterSourceStall: return "after source stall";
    case AfterMixerStall: return "after mixer stall";
    case part_count: break;
  }
  return "";
}

Figures figures_of(const Timeline& timeline, const std::vector<Shown>& program, const Capture& stream,
                   const Capture& record, std::int64_t event_ns) {
  Figures f;
  std::vector<std::int64_t> latencies;
  for (const Shown& shown : program)
    if (shown.sender == program_sender && measured(timeline, shown.capture_ns))
      latencies.push_back(shown.seen_ns - shown.capture_ns);
  f.program = spread_of(std::move(latencies));

  latencies.clear();
  std::optional<std::int64_t> previous;  // the last capture instant seen
  for (const FrameRecord& frame : stream.frames) {
    if (!frame.code.capture_ns && frame.arrival_ns >= timeline.begin) ++f.unreadable;
    if (!from_program(frame.code)) continue;
    const std::int64_t capture = *frame.code.capture_ns;
    // A repeated picture is late by its repetition, not by its path: only first showings count.
    if (measured(timeline, capture) && (!previous || capture > *previous))
      latencies.push_back(frame.arrival_ns - capture);
    if (previous && measured(timeline, capture) && measured(timeline, *previous) && capture >= *previous) {
      const std::int64_t periods = std::llround(double(capture - *previous) / double(frame_ns));
      if (periods == 0) ++f.repeated;
      else f.dropped += std::uint64_t(periods - 1);
      ++f.steps;
    }
    previous = capture;
  }
  f.stream = spread_of(std::move(latencies));
  f.stream_sync = sync_of(timeline, stream);
  f.record_sync = sync_of(timeline, record);

  if (!record.frames.empty()) {
    const auto [first, last] = std::minmax_element(record.frames.begin(), record.frames.end(),
                                                   [](const auto& a, const auto& b) { return a.pts_ns < b.pts_ns; });
    f.record_minus_event_ms = ms(last->pts_ns - first->pts_ns + frame_ns - event_ns);
  }
  return f;
}

}  // namespace zelvan::studio::live_timing
