#pragma once
// Drawing telestrator strokes over the program picture: round stamps of the pen along each
// line, with a soft edge one pixel wide.
//
// Strokes come from the network, so their cost is bounded: stamps that could not touch the
// picture (further out than the pen's radius) are never made, and a tick stamps at most
// `StampBudget` pixels in all; what is beyond the budget is left out of that tick's picture.
#include <cstdint>
#include <span>

#include "zelvan/studio/stroke.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// Pixels a tick may visit while stamping: a few times the picture's area.
class StampBudget {
 public:
  static StampBudget for_frame(const picture::Frame& frame) {
    return StampBudget(std::uint64_t{4} * frame.width * frame.height);
  }
  explicit StampBudget(std::uint64_t pixels) : left_(pixels) {}

  // Takes `pixels` if that many are left.
  bool take(std::uint64_t pixels) {
    if (pixels > left_) {
      left_ = 0;
      return false;
    }
    left_ -= pixels;
    return true;
  }
  bool spent() const { return left_ == 0; }

 private:
  std::uint64_t left_;
};

// Draws the strokes in order; R, G and B change, alpha stays.
void draw_strokes(picture::Frame& frame, std::span<const Stroke> strokes, StampBudget& budget);

}  // namespace zelvan::studio
