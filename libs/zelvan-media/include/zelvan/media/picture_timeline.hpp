#pragma once
// The latest pictures of one input, each with the instant it belongs to on the show's clock, so
// that the mixer takes the picture of the tick's time rather than whichever came last. Pictures
// drawn in memory (titles, colours, pages) carry no instant and hold until the next one.
// Not thread-safe: its owner keeps it under a lock.
#include <chrono>
#include <deque>
#include <optional>

#include "zelvan/picture/frame.hpp"

namespace zelvan::media {

class PictureTimeline {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // Pictures kept at most: a second of them at 30 fps, for an input whose sound comes that late.
  static constexpr std::size_t kept = 30;
  // How far behind the latest arrival a picture may still be wanted: the mixer's ticks may run
  // up to three periods late.
  static constexpr std::chrono::milliseconds horizon{150};
  // How long after the instant asked for a picture may be stamped and still be taken (take()).
  static constexpr std::chrono::milliseconds margin{3};

  // A picture without an instant replaces every kept one.
  void set(picture::SharedFrame frame);
  // A picture stamped `due`, arrived at `arrival`, while the input is given `delay`.
  void add(picture::SharedFrame frame, TimePoint due, TimePoint arrival, std::chrono::nanoseconds delay);
  struct Taken {
    picture::SharedFrame frame;
    std::optional<TimePoint> due;  // none for a picture drawn in memory
  };
  // The newest picture stamped at or before `when` (or without an instant); the oldest kept one
  // when all are later; none before the first.
  Taken taken_at(TimePoint when) const;
  picture::SharedFrame at(TimePoint when) const { return taken_at(when).frame; }
  // The mixer's pick, once a tick: the newest picture stamped up to `margin` after the instant,
  // unless that skips one stamped before it that was not shown yet. A source whose frames fall
  // right at the ticks' instants has stamps a millisecond either side of them: taken as they
  // fall, one picture was shown twice and the next skipped, again and again; they are all taken
  // now. Where the stamps fall near the end of the margin the pick stays a picture behind instead
  // (never more than a frame old), so a source drifting past it repeats one picture once; a
  // source faster than the ticks is taken as it falls. The margin is short: its sound starts
  // that much before the picture at most.
  Taken take(TimePoint when);
  // The picture that came last.
  picture::SharedFrame latest() const { return pictures_.empty() ? nullptr : pictures_.back().frame; }

 private:
  using Pictures = std::deque<Taken>;
  // The newest stamped at or before `when` (or without an instant); the oldest when all are
  // later. Not for an empty timeline.
  Pictures::const_reverse_iterator newest_at(TimePoint when) const;

  Pictures pictures_;
  std::optional<TimePoint> last_taken_;  // the stamp take() gave last
  TimePoint last_when_{};                // the instant take() was asked for last
};

}  // namespace zelvan::media
