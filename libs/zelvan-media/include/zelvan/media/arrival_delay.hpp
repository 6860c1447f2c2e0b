#pragma once
// How long after the instant they belong to an input's pictures and sound reach the mixer: the
// delay the mixer gives the input, so that at each tick the picture and the sound of the same
// instant have both arrived. Pictures and sound are followed apart, since the mixer asks for the
// picture a little before the end of the sound it takes in the same tick (the picture belongs to
// where the tick's sound starts): a picture may arrive that much later than its sound, so when
// pictures arrive later than sound (a video decoder holds them longer than the sound's) the
// picture's own lateness sets the delay and the sound's lead is not added on top of it.
//
// Each stream's delay covers its largest lateness of the last two seconds. It comes down only
// when that is a frame or more below it, and then in one step: every change shifts the picture
// the mixer takes, and coming down gradually from a peak dropped a frame every few seconds for as
// long as it lasted, while jitter of a few milliseconds moved it back and forth.
//
// A live source's data comes before its instant (a network stream's demuxer stamps it with the
// margin it keeps in hand): the delay is then negative, and the input is taken as it comes rather
// than when its stamps fall due, at most `earliest` ahead: what an input keeps covers that much.
// Data further ahead is not counted.
//
// Data that arrives after a pause of the whole input (a stall of the source or the network, then
// a burst) is stale: it is not counted until its stream is back on time, so that one stall does
// not hold it back for good. A stream that stays late for a second is taken as it is. One stream
// pausing while the other flows (sound that a sender delivers in bursts) is no stall: its
// lateness counts, so that its picture waits for it.
//
// Not thread-safe: its owner keeps it under a lock.
#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace zelvan::media {

class ArrivalDelay {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;
  enum class Stream { picture, sound };

  static constexpr std::chrono::seconds window{2};
  // An input that delivers nothing for this long has paused; what comes next may be a burst.
  static constexpr std::chrono::milliseconds pause{100};
  // How long a late stream is left out before its lateness is taken as the new normal.
  static constexpr std::chrono::seconds settle{1};
  // The least a stream's delay comes down by: a frame at 30 fps.
  static constexpr std::chrono::milliseconds step_down{34};
  // How far ahead of its instant data may come and still count.
  static constexpr std::chrono::milliseconds earliest{500};

  // A picture stamped `due`, or a block of sound ending at `due`, arrived at `arrival`.
  void observe(TimePoint arrival, TimePoint due, Stream stream);
  // The delay to give the input when each tick takes its sound up to the tick's time less the
  // delay, and the picture of `lead` before that: negative when both come early, down to
  // -earliest; zero before anything is counted.
  Duration delay(Duration lead) const noexcept;

 private:
  struct Sample {
    TimePoint arrival;
    Duration lateness;
  };
  struct Window {
    std::optional<TimePoint> late_since;  // catching up after a pause, since then
    bool resuming = false;                // the input paused; this stream has not come since
    // Counted samples of the window, lateness falling from the front; few, and a vector costs
    // nothing until the first (a show has hundreds of inputs, most never timed).
    std::vector<Sample> peaks;
    std::optional<Duration> delay;  // none before the first sample
    void count(TimePoint arrival, Duration lateness);
  };

  std::optional<TimePoint> last_arrival_;
  std::array<Window, 2> streams_;  // by Stream
};

}  // namespace zelvan::media
