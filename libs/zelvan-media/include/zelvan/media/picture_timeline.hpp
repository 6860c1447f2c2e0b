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
  // The picture that came last.
  picture::SharedFrame latest() const { return pictures_.empty() ? nullptr : pictures_.back().frame; }

 private:
  std::deque<Taken> pictures_;
};

}  // namespace zelvan::media
