#include "zelvan/media/sound_timeline.hpp"

#include <algorithm>

namespace zelvan::media {
namespace {

using std::chrono::nanoseconds;

// Whole sample frames in a duration, rounded to the nearest.
std::uint64_t frames_in(nanoseconds d) {
  const auto ns = static_cast<std::uint64_t>(std::max<std::int64_t>(d.count(), 0));
  return (ns * SoundTimeline::rate + 500'000'000) / 1'000'000'000;
}

// Weight of the later sound at frame i of a fade over n frames: rises from above 0 to below 1.
float rising(std::size_t i, std::size_t n) { return float(i + 1) / float(n + 1); }

}  // namespace

nanoseconds SoundTimeline::duration_of(std::uint64_t frames) {
  // 10⁹ / 48 000 = 62 500 / 3 ns a frame, exactly.
  return nanoseconds(static_cast<std::int64_t>(frames * 62'500 / 3));
}

SoundTimeline::TimePoint SoundTimeline::time_of_front() const { return anchor_ + duration_of(passed_); }

std::optional<SoundTimeline::TimePoint> SoundTimeline::front_time() const {
  if (queue_.empty()) return std::nullopt;
  return time_of_front();
}

void SoundTimeline::drop(std::size_t frames) {
  frames = std::min(frames, queue_.size() / 2);
  queue_.drop(frames * 2);
  passed_ += frames;
}

void SoundTimeline::push(std::span<const float> samples, TimePoint at) {
  samples = samples.first(samples.size() - samples.size() % 2);
  if (samples.empty()) return;
  if (queue_.empty()) {
    anchor_ = at;
    passed_ = 0;
  } else {
    const TimePoint end = time_of_front() + duration_of(queue_.size() / 2);
    if (at > end + tolerance) {
      // A gap: silence keeps the queued sound and the new block at their own times. A gap longer
      // than the queue holds leaves nothing of the old sound worth keeping.
      const std::uint64_t gap = frames_in(at - end);
      if (gap * 2 >= capacity) {
        drop(queue_.size() / 2);
        anchor_ = at;
        passed_ = 0;
      } else {
        const std::vector<float> silence(gap * 2, 0.0f);
        const std::size_t before = queue_.size();
        queue_.push(silence);
        passed_ += (before + silence.size() - queue_.size()) / 2;
      }
    } else if (at + tolerance < end) {
      // Sound for a time already queued: only what comes after it is new.
      const std::uint64_t overlap = frames_in(end - at);
      if (overlap * 2 >= samples.size()) return;
      samples = samples.subspan(overlap * 2);
    }
  }
  const std::size_t before = queue_.size();
  queue_.push(samples);
  // Beyond the capacity the oldest frames went.
  passed_ += (before + samples.size() - queue_.size()) / 2;
}

void SoundTimeline::take_plain(std::vector<float>& into, std::size_t frames) {
  into.assign(frames * 2, 0.0f);
  queue_.mix_into(into, 1.0f);
  passed_ += frames;
}

void SoundTimeline::take(std::span<float> out, float gain, bool fade_in) {
  const std::size_t wanted = out.size() / 2;
  const std::size_t held = queue_.size() / 2;
  const std::size_t n = std::min(wanted, held);
  std::size_t done = 0;
  if (fade_in) {
    const std::size_t fade = std::min(fade_frames, n);
    take_plain(scratch_, fade);
    for (std::size_t i = 0; i < fade; ++i) {
      const float w = rising(i, fade) * gain;
      out[2 * i] += scratch_[2 * i] * w;
      out[2 * i + 1] += scratch_[2 * i + 1] * w;
    }
    done = fade;
  }
  // When the queue runs dry within this tick, its last frames fade out instead of stopping dead.
  const std::size_t fade_out = n < wanted ? std::min(fade_frames, n - done) : 0;
  const std::size_t plain = n - done - fade_out;
  queue_.mix_into(out.subspan(done * 2, plain * 2), gain);
  passed_ += plain;
  done += plain;
  if (fade_out != 0) {
    take_plain(scratch_, fade_out);
    for (std::size_t i = 0; i < fade_out; ++i) {
      const float w = (1.0f - rising(i, fade_out)) * gain;
      out[2 * (done + i)] += scratch_[2 * i] * w;
      out[2 * (done + i) + 1] += scratch_[2 * i + 1] * w;
    }
  }
}

void SoundTimeline::mix_until(TimePoint end, std::span<float> out, float gain) {
  out = out.first(out.size() - out.size() % 2);
  const std::size_t wanted = out.size() / 2;
  if (queue_.empty() || wanted == 0) return;
  const TimePoint start = end - duration_of(wanted);
  const TimePoint front = time_of_front();
  if (front + tolerance < start) {
    // Stale sound (it came late, in a burst): skip to the wanted time, crossfading from the
    // sound that would have come next into the sound that belongs here.
    const std::uint64_t stale = frames_in(start - front);
    const std::size_t held = queue_.size() / 2;
    if (stale >= held) {
      drop(held);
      return;
    }
    const std::size_t fade = std::min<std::size_t>({fade_frames, static_cast<std::size_t>(stale), held - stale, wanted});
    take_plain(other_, fade);
    drop(stale - fade);
    take_plain(scratch_, fade);
    for (std::size_t i = 0; i < fade * 2; ++i) {
      const float w = rising(i / 2, fade);
      out[i] += (other_[i] * (1.0f - w) + scratch_[i] * w) * gain;
    }
    take(out.subspan(fade * 2), gain, false);
  } else if (front > start + tolerance) {
    // Sound for later than this tick's start: silence until it begins.
    const std::uint64_t lead = frames_in(front - start);
    if (lead >= wanted) return;
    take(out.subspan(lead * 2), gain, true);
  } else {
    take(out, gain, false);
  }
}

}  // namespace zelvan::media
