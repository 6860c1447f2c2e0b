#pragma once
// The one picture type of the system: tightly packed straight-alpha RGBA rows, and the exact
// integer pixel operations that every input, the renderer and the mixer use.
//
// Sizes: the byte count of a picture is formed in 64 bits and checked against
// max_picture_bytes (numbers.hpp) before anything is allocated, because widths and heights
// reach us from files and network data. Every operation that makes a new frame of a size the
// caller chose therefore returns Result<Frame>: an oversized request fails with
// "picture of {w} × {h} pixels is too large" and allocates nothing. Operations that change a
// frame in place never fail.
//
// Threads: a frame being built or changed belongs to one thread. Once handed on it is shared as
// a SharedFrame and never changed again. The in-place operations split their rows over the
// process-wide pool (parallel_rows) and return when every row is done; the frame they read from
// may be shared with other threads meanwhile. Results are byte-identical whatever the thread
// count.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::picture {

// Rows `first` up to `last` (excluded) of a picture: the part of an operation that one band of
// rows runs.
struct RowSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};

// A colour packed into 32 bits: bytes R, G, B, A from least to most significant.
// 0xFF000000 is opaque black.
using PackedColor = std::uint32_t;

struct Frame {
  // Pixel (x, y) starts at byte (y × width + x) × 4; invariant: data.size() == width × height × 4.
  std::vector<std::uint8_t> data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // A transparent black picture (every byte 0).
  static Result<Frame> blank(std::uint32_t width, std::uint32_t height);
  // Every pixel the colour's four bytes, R first.
  static Result<Frame> solid(std::uint32_t width, std::uint32_t height, PackedColor color);

  // Stretches `src` into `rect` = [x, y, w, h] (fractions of this frame's width and height)
  // with nearest sampling and blends it over this frame at `opacity` (clamped to at most 1).
  // The colour is mixed by the source coverage without dividing by the resulting alpha, so over
  // transparent black it comes out darkened. An empty source, opacity ≤ 0 or a rectangle that
  // is empty or wholly outside leaves the frame unchanged.
  void draw(const Frame& src, const std::array<float, 4>& rect, float opacity);

  // A new picture of dw × dh: exact 2 × 2 box mean when halving, pixel repetition when
  // enlarging, a four-sample block average otherwise. A zeroed picture when either side is empty.
  Result<Frame> scaled(std::uint32_t dw, std::uint32_t dh) const;

  // Pixels 0 to ⌊width × t⌋ − 1 of every row take `other`'s bytes (t clamped to [0, 1]).
  void wipe(const Frame& other, float t);
  // Every byte moves toward `other` by ⌊t × 256⌋ / 256 (t clamped to [0, 1]).
  void dissolve(const Frame& other, float t);
  // wipe and dissolve first fit an `other` of a different size: it is stretched over opaque black.

  // R, G and B scaled by ⌊(1 − amount) × 256⌋ / 256 (clamped to [0, 1]); alpha unchanged.
  void darken(float amount);

  // wipe and dissolve on the rows of `rows` only, on the calling thread, toward an `other` of
  // this frame's size. For callers that run several operations over one band of rows while it
  // is in cache; the bytes are those of the whole-frame operations.
  void wipe(const Frame& other, float t, RowSpan rows);
  void dissolve(const Frame& other, float t, RowSpan rows);

  friend bool operator==(const Frame&, const Frame&) = default;
};

// Frame::draw prepared once for destinations of one size (where each destination column and
// row samples the source) and applied band by band: apply() on any set of bands covering the
// frame gives the bytes of draw(). The source must outlive the plan and is never the
// destination.
class DrawPlan {
 public:
  DrawPlan(std::uint32_t width, std::uint32_t height, const Frame& src, const std::array<float, 4>& rect,
           float opacity);

  // The rows the draw changes; empty when it changes nothing.
  RowSpan rows() const { return rows_; }
  // Rough bytes touched per row, to size parallel chunks.
  std::size_t row_cost() const { return columns_.size() * 8; }
  // Draws the rows of `band` that lie in rows(), on the calling thread.
  void apply(Frame& dst, RowSpan band) const;
  // The source as apply() samples it, stretched to the rectangle's size, when the rectangle lies
  // wholly inside the frame; none otherwise. Drawn with the same rectangle and opacity, it gives
  // the bytes of this plan without sampling again: for a source drawn alike tick after tick.
  std::optional<Frame> stretched() const;

 private:
  const Frame* src_;
  RowSpan rows_;
  // Top and height of the rectangle, maybe far outside the frame: 128-bit so that the source
  // row of a destination row cannot overflow.
  __int128 top_ = 0;
  __int128 height_ = 0;
  std::size_t left_ = 0;     // first destination column drawn
  std::uint32_t alpha_ = 0;
  std::vector<std::uint32_t> columns_;  // source column of each drawn destination column
  bool in_place_ = false;
  bool inside_ = false;  // the rectangle lies wholly inside the frame               // unstretched: source
                         // rows are read where they lie
};

// A finished picture shared read-only between threads.
using SharedFrame = std::shared_ptr<const Frame>;

// A picture and the output position of its top-left corner.
struct Sprite {
  SharedFrame frame;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

}  // namespace zelvan::picture
