#pragma once
// A picture composed band by band: the operations are collected first and then run together
// over a few rows at a time, so each band is still in cache for the next operation and the
// worker pool is handed the whole picture once instead of once per operation. The bytes are
// those of the same operations run one after another on the whole picture.
//
// Threads: built and run by one thread (the mixer); run() spreads the bands over the pool.
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

class Bands {
 public:
  // Operations on `canvas`, which must outlive the Bands.
  explicit Bands(picture::Frame& canvas) : canvas_(canvas) {}

  std::uint32_t width() const { return canvas_.width; }
  std::uint32_t height() const { return canvas_.height; }

  // Every pixel `color`.
  void fill(picture::PackedColor color);
  // The canvas shows `picture`: its bytes when it has the canvas's size, otherwise stretched
  // over opaque black.
  void put(const picture::Frame& picture);
  // Frame::draw.
  void draw(const picture::Frame& src, const std::array<float, 4>& rect, float opacity);
  // Frame::wipe and Frame::dissolve, `other` fitted to the canvas as they fit it.
  void wipe(const picture::Frame& other, float t);
  void dissolve(const picture::Frame& other, float t);
  // Any other operation on the rows it is given; `row_cost` is the rough bytes it touches per row.
  void add(std::size_t row_cost, std::function<void(picture::Frame&, picture::RowSpan)> step);

  // Runs the operations added so far, in their order, and forgets them.
  void run();

 private:
  // `other`, or a copy stretched over opaque black when its size is not the canvas's.
  const picture::Frame& fitted(const picture::Frame& other);

  picture::Frame& canvas_;
  std::vector<std::function<void(picture::Frame&, picture::RowSpan)>> steps_;
  std::size_t row_cost_ = 0;
  std::deque<picture::Frame> copies_;  // fitted pictures, kept until run
};

}  // namespace zelvan::studio
