#pragma once
// Colour inputs on show. A colour input holds only its colour (MediaInput::solid_color), and the
// mixer paints it where pixels are needed: a full picture where the input is rendered (program,
// preview, overlays, the outputs it feeds, layers and sub-mixes), a tiny one that stretches to
// any rectangle for its multiview tile, and its thumbnail. So a show of many colour inputs
// holds pictures only for the colours on show.
//
// A full picture is kept while every tick asks for it again: a colour on show is painted once,
// and whatever is made from its picture (rendered effects, stretched overlays, the preview
// monitor's copy) is made once too. Inputs of one colour share it.
//
// Threads: the mixer thread only.
#include <cstdint>
#include <vector>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// The colour an input shows over all of a picture of width × height.
struct Solid {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  picture::PackedColor color = 0;
  friend bool operator==(const Solid&, const Solid&) = default;
};

class SolidPictures {
 public:
  // The full picture of `solid`. Its size must be one a picture may have (the studio's).
  picture::SharedFrame picture(const Solid& solid);
  // Ends a tick: lets go the pictures this tick did not ask for.
  void end_tick();

 private:
  struct Entry {
    Solid solid;
    picture::SharedFrame picture;
    std::uint64_t asked = 0;  // the tick it was last asked for
  };
  std::vector<Entry> entries_;  // the colours on show: a few
  std::uint64_t tick_ = 0;
};

}  // namespace zelvan::studio
