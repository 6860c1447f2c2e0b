#pragma once
// Turns text into lines of placed glyphs by the layout model of zelvan/media/text.hpp:
// paragraphs, bidi, per-cluster font choice, HarfBuzz shaping, letter spacing, greedy wrapping
// and line metrics. Not thread-safe: used only under TEXT's lock.
#include <memory>
#include <string>
#include <string_view>

#include "template/text/fonts.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media::text {

struct LayoutRequest {
  std::string family;  // trimmed; empty for sans-serif
  bool bold = false;
  bool italic = false;
  float px = 1;              // font size in pixels
  float letter_spacing = 0;  // in em
  float line_height = 1.25f;  // multiple of the size
  bool wrap = false;
  float width = 0;  // wrap width in pixels
};

class Shaper {
 public:
  explicit Shaper(FontDatabase& fonts);
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  ShapedText shape(std::string_view text, const LayoutRequest& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::media::text
