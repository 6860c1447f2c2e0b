#pragma once
// Pictures made from a source picture that often stays the same from tick to tick (a still
// input, an unchanged preview): the preview monitor's reduced copy, the multiview's stretched
// tiles and the overlays' stretched pictures. A result is kept while its source lives and is
// asked for again in the next tick, so a still costs its scaling once instead of every tick; a
// source that changes every tick (a live camera) costs only the look-up. Sources are watched, not held:
// a source that is gone can never match, even when its memory holds another picture.
//
// Threads: the mixer thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/bands.hpp"
#include "engine/watched.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

class RepeatedPictures {
 public:
  // `source` scaled to `size` (Frame::scaled).
  picture::SharedFrame scaled(const picture::SharedFrame& source, std::pair<std::uint32_t, std::uint32_t> size);
  // Bands::draw of `source` into `rect` at `opacity`. From the second tick in a row that draws
  // the same source there, it draws a stretched copy made once (DrawPlan::stretched), kept
  // until the bands have run; a source that covers the canvas at its own size is drawn as it is.
  void draw(Bands& bands, const picture::SharedFrame& source, const std::array<float, 4>& rect, float opacity);
  // Ends a tick: forgets what this tick did not ask for.
  void end_tick();

 private:
  struct Entry {
    Watched source;
    std::array<float, 4> place{};  // the size asked for, or the rectangle drawn into
    picture::SharedFrame made;       // none until a stretch is asked for again
    std::uint64_t asked = 0;       // the tick it was last asked for
  };
  // The entry of this source and place, made when missing; `fresh` tells which.
  Entry& entry(const picture::SharedFrame& source, const std::array<float, 4>& place, bool& fresh);

  std::vector<Entry> entries_;
  std::uint64_t tick_ = 0;
};

}  // namespace zelvan::studio
