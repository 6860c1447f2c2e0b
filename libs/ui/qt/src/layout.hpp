#pragma once
// Sizes and positions of every element position, from the lengths, paddings, spacings and
// alignments of the element tree and the room the window gives.
#include "mounted.hpp"

namespace zelvan::ui {

struct Limits {
  float min_width = 0, min_height = 0;
  float max_width = unbounded, max_height = unbounded;
  // Inside a scrollable, the scrolling axis has no end: filling lengths along it shrink.
  bool compress_width = false, compress_height = false;
};

struct LayoutSize {
  float width = 0;
  float height = 0;
};

// Lays `m` out within `limits`; sets the positions of its children and returns its size
// (also stored in `m`). `default_text_size` sizes texts that give none.
LayoutSize lay_out(Mounted& m, const Limits& limits, float default_text_size);

}  // namespace zelvan::ui
