#pragma once
// Sizes shared by the control widgets and the layout's measure of them.
#include <algorithm>

#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

constexpr float checkbox_size = 16;
constexpr float toggler_size = 20;

inline float mark_size(const detail::SwitchNode& n) {
  if (n.mark_size > 0) return n.mark_size;
  return n.kind == detail::Kind::Checkbox ? checkbox_size : toggler_size;
}
// The mark's width: a toggler's track is twice as long as it is high.
inline float mark_width(const detail::SwitchNode& n) {
  return n.kind == detail::Kind::Checkbox ? mark_size(n) : 2 * mark_size(n);
}

inline float text_pixels(float size, float default_size) { return size > 0 ? size : default_size; }

inline float fraction(float value, float min, float max) {
  if (!(max > min)) return 0;
  return std::clamp((value - min) / (max - min), 0.f, 1.f);
}

}  // namespace zelvan::ui
