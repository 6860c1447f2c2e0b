#pragma once
// Where an input's sound is taken from so that each tick's sound starts at the instant its
// picture was captured. The mixer asks for the picture of the instant the tick's sound starts
// and takes the newest one captured at or before it, up to a frame earlier: the sound, taken
// for the tick's own time, was as much out of step with it, by where the source's frames fell
// between the ticks. The sound is taken that much earlier: by how much earlier the pictures
// taken lately were than the instants asked for, on average (a source at another frame rate
// than the program's wanders over a frame), moved only when that changes by more than a
// rounding, so that the sound stays seamless.
// Not thread-safe: its owner keeps it under a lock.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zelvan::media {

class SoundAlignment {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;

  // Ticks averaged over: half a second at 30 fps.
  static constexpr std::size_t ticks = 15;
  // Averages this close to the one in use count as the same.
  static constexpr std::chrono::milliseconds same{2};

  // The mixer asked for the picture of `asked` and took one captured `lag` before it (on the
  // source's clock).
  void picture_taken(TimePoint asked, Duration lag);
  // A picture without an instant (drawn in memory) was taken: the sound keeps the tick's time.
  void untimed_picture_taken();
  // How much later than the tick's time the sound of the tick ending at `end` ends (never
  // later: the input's delay covers only sound up to the tick's time).
  Duration shift(TimePoint end) const;

 private:
  // In microseconds, plenty for sound, so that an input (a show has hundreds) stays small.
  std::array<std::int32_t, ticks> recent_us_{};
  std::size_t count_ = 0;  // lags noted, up to `ticks`
  std::size_t next_ = 0;   // where the next one goes in recent_
  std::optional<Duration> lag_;  // the lag the sound follows
  TimePoint asked_{};
};

}  // namespace zelvan::media
