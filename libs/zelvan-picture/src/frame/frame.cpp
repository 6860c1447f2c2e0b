/*
 * Creates frames, draws one onto another, shrinks them and runs transitions between them. Drawing
 * is split in two: a DrawPlan computes clipping and source columns once, then applies them to
 * bands of rows, which may be handled separately. The plan keeps a pointer to its source, so the
 * source must outlive it. Whole-frame wipe and dissolve first bring the other frame to this one's
 * size, then call their row-span overloads, which rely on the sizes matching.
 */
#include "zelvan/picture/frame.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>
#include <limits>

#include "zelvan/picture/kernels.hpp"
#include "zelvan/picture/rows.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::picture {

namespace {

Error too_large(std::uint32_t width, std::uint32_t height) {
  return Error(fmt::format("picture of {} × {} pixels is too large", width, height));
}

// A frame of the given size, every pixel `color`, for a size already known to be allowed.
Frame filled(std::uint32_t width, std::uint32_t height, PackedColor color) {
  Frame f;
  f.width = width;
  f.height = height;
  const std::size_t row = std::size_t{width} * bytes_per_pixel;
  const std::size_t total = row * height;
  // All bytes are equal here, so no pattern row is needed.
  if (color == 0) {
    f.data.assign(total, 0);
    return f;
  }
  std::vector<std::uint8_t> first(row);
  for (std::size_t x = 0; x < width; ++x) {
    // The lowest byte of the colour comes first in memory, so 0xFF000000 is stored as 0, 0, 0,
    // 255: opaque black.
    for (std::size_t c = 0; c < bytes_per_pixel; ++c)
      first[x * bytes_per_pixel + c] = static_cast<std::uint8_t>(color >> (8 * c));
  }
  // Reserving the full size keeps the row appends from reallocating.
  f.data.reserve(total);
  for (std::uint32_t y = 0; y < height; ++y) f.data.insert(f.data.end(), first.begin(), first.end());
  return f;
}

Result<Frame> checked_filled(std::uint32_t width, std::uint32_t height, PackedColor color) {
  // The size check has to come before filled, which multiplies the dimensions and allocates
  // without checking.
  if (!picture_bytes(width, height)) return too_large(width, height);
  return filled(width, height, color);
}

// `other` stretched over opaque black to `like`'s size, or `other` itself when the sizes match.
// The copy, when needed, lives in `storage`.
const Frame& fitted(const Frame& other, const Frame& like, Frame& storage) {
  // The result may refer to either argument, so both must stay alive while it is used. A frame of
  // matching size keeps its own alpha; only a stretched one becomes opaque.
  if (other.width == like.width && other.height == like.height) return other;
  storage = filled(like.width, like.height, 0xFF000000u);
  storage.draw(other, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  return storage;
}

// The bytes at the start of each row that a wipe at `t` copies.
std::size_t wiped_bytes(std::uint32_t width, float t) {
  const auto n = saturating_cast<std::uint32_t>(static_cast<float>(width) * clamp_or_low(t, 0.0f, 1.0f));
  // A width above 2^24 can round up when converted to float, so the count is capped to keep the
  // copy inside the row. A width of 100 at t = 0.25 gives 25 pixels, or 100 bytes.
  return std::size_t{std::min(n, width)} * bytes_per_pixel;
}

}  // namespace

Result<Frame> Frame::blank(std::uint32_t width, std::uint32_t height) {
  return checked_filled(width, height, 0);
}

Result<Frame> Frame::solid(std::uint32_t width, std::uint32_t height, PackedColor color) {
  return checked_filled(width, height, color);
}

void Frame::draw(const Frame& src, const std::array<float, 4>& rect, float opacity) {
  // Written as a negated comparison so that a NaN opacity also returns.
  if (src.width == 0 || src.height == 0 || !(opacity > 0.0f)) return;
  if (&src == this) {
    // Rows would read pixels that other rows are changing.
    const Frame copy = src;
    draw(copy, rect, opacity);
    return;
  }
  const DrawPlan plan(width, height, src, rect, opacity);
  const RowSpan rows = plan.rows();
  parallel_rows(rows.last - rows.first, plan.row_cost(), [&](std::size_t first, std::size_t last) {
    // The bands count from 0, while the plan works in destination rows, hence the shift by
    // rows.first.
    plan.apply(*this, {rows.first + first, rows.first + last});
  });
}

// The rectangle holds left, top, width and height as fractions of the destination. For a 200-wide
// destination, a left of -0.25 and a width of 0.5 give x0 = -50 and rw = 100, so columns 0 to 49
// are visible. With a 50-wide source, the first of them reads source column 50 × 50 / 100 = 25.
DrawPlan::DrawPlan(std::uint32_t width, std::uint32_t height, const Frame& src, const std::array<float, 4>& rect,
                   float opacity)
    : src_(&src) {
  const std::uint32_t sw = src.width;
  const std::uint32_t sh = src.height;
  if (sw == 0 || sh == 0 || !(opacity > 0.0f)) return;
  const float fw = static_cast<float>(width);
  const float fh = static_cast<float>(height);
  // 128-bit so that saturated placements far outside the frame cannot overflow.
  const __int128 x0 = round_to<std::int64_t>(rect[0] * fw);
  const __int128 y0 = round_to<std::int64_t>(rect[1] * fh);
  const __int128 rw = round_to<std::int64_t>(fw * rect[2]);
  const __int128 rh = round_to<std::int64_t>(fh * rect[3]);
  if (rw <= 0 || rh <= 0) return;

  const __int128 xa = std::max<__int128>(x0, 0);
  const __int128 xb = std::min<__int128>(x0 + rw, width);
  const __int128 ya = std::max<__int128>(y0, 0);
  const __int128 yb = std::min<__int128>(y0 + rh, height);
  if (xa >= xb || ya >= yb) return;

  rows_ = {static_cast<std::size_t>(ya), static_cast<std::size_t>(yb)};
  top_ = y0;
  height_ = rh;
  left_ = static_cast<std::size_t>(xa);
  // The fraction is cut off, so 0.5 gives 127. An opacity of 1 or more gives 255, which selects
  // the kernel's full-opacity loop.
  alpha_ = static_cast<std::uint32_t>(std::min(opacity, 1.0f) * 255.0f);
  columns_.resize(static_cast<std::size_t>(xb - xa));
  for (std::size_t i = 0; i < columns_.size(); ++i)
    columns_[i] = static_cast<std::uint32_t>(std::min<__int128>((xa + i - x0) * sw / rw, sw - 1));
  // Unstretched columns read the source row in place; stretched ones are gathered into a row
  // buffer first, which consecutive rows with the same source row share.
  in_place_ = rw == sw;
  // True only when no side was clipped; stretched depends on this to produce the whole placement.
  inside_ = xa == x0 && xb == x0 + rw && ya == y0 && yb == y0 + rh;
}

// The band is cut to the plan's rows, so it may reach beyond them. The destination must have the
// size given to the constructor, because clipping was done against that. Scratch memory is local,
// so one plan can serve several disjoint bands.
void DrawPlan::apply(Frame& dst, RowSpan band) const {
  const std::size_t first = std::max(band.first, rows_.first);
  const std::size_t last = std::min(band.last, rows_.last);
  if (first >= last) return;
  const Frame& src = *src_;
  const std::size_t columns = columns_.size();
  const std::size_t dst_stride = row_bytes(dst);
  const std::size_t src_stride = row_bytes(src);
  std::uint8_t* const dst_base = dst.data.data() + left_ * bytes_per_pixel;
  std::vector<std::uint8_t> gathered(in_place_ ? 0 : columns * bytes_per_pixel);
  std::size_t gathered_row = std::numeric_limits<std::size_t>::max();
  for (std::size_t y = first; y < last; ++y) {
    // Nearest source row, counted from the unclipped top: 2 source rows over a height of 4 give 0,
    // 0, 1, 1.
    const auto sy = static_cast<std::size_t>(std::min<__int128>((y - top_) * src.height / height_, src.height - 1));
    const std::uint8_t* s_row = src.data.data() + sy * src_stride;
    // When the left edge is clipped, the first visible column is not source column 0.
    const std::uint8_t* s = s_row + std::size_t{columns_.front()} * bytes_per_pixel;
    if (!in_place_) {
      if (sy != gathered_row) {
        kernels::gather_row(gathered.data(), s_row, columns_.data(), columns);
        gathered_row = sy;
      }
      s = gathered.data();
    }
    kernels::blend_row(dst_base + y * dst_stride, s, columns, alpha_);
  }
}

// Gives the stretched source pixels alone, without applying the plan's opacity.
std::optional<Frame> DrawPlan::stretched() const {
  if (!inside_) return std::nullopt;
  const Frame& src = *src_;
  const std::size_t columns = columns_.size();
  const std::size_t rows = rows_.last - rows_.first;
  Frame out;
  out.width = static_cast<std::uint32_t>(columns);
  out.height = static_cast<std::uint32_t>(rows);
  out.data.resize(columns * rows * bytes_per_pixel);
  const std::size_t src_stride = row_bytes(src);
  const std::size_t out_stride = row_bytes(out);
  for_each_row(rows, out_stride * 2, [&](std::size_t y) {
    // No top offset is subtracted, because an unclipped placement starts at its own row 0.
    const auto sy = static_cast<std::size_t>(std::min<__int128>(y * src.height / height_, src.height - 1));
    kernels::gather_row(out.data.data() + y * out_stride, src.data.data() + sy * src_stride, columns_.data(),
                        columns);
  });
  return out;
}

Result<Frame> Frame::scaled(std::uint32_t dw, std::uint32_t dh) const {
  auto made = blank(dw, dh);
  if (!made) return made;
  Frame& out = *made;
  const std::uint64_t sw = width;
  const std::uint64_t sh = height;
  // A zero target size is returned as an empty frame here, before samples would divide by it.
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return made;

  // First and middle source index of the block that output index `i` covers (of `count`
  // outputs over `size` sources).
  struct Samples {
    std::uint32_t first;
    std::uint32_t middle;
  };
  // Shrinking 10 to 2, output 0 covers 0 to 4 and samples 0 and 3; output 1 samples 5 and 8. When
  // enlarging, a block could be empty, so its end is pushed to first + 1 and both samples are the
  // same pixel.
  auto samples = [](std::uint64_t i, std::uint64_t size, std::uint64_t count) {
    const std::uint64_t first = i * size / count;
    const std::uint64_t end = std::min(std::max((i + 1) * size / count, first + 1), size);
    const std::uint64_t middle = end - first == 1 ? first : (first + end + 1) / 2;
    return Samples{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(middle)};
  };
  std::vector<std::uint32_t> first_column(dw);
  std::vector<std::uint32_t> middle_column(dw);
  for (std::uint32_t x = 0; x < dw; ++x) {
    const Samples s = samples(x, sw, dw);
    first_column[x] = s.first;
    middle_column[x] = s.middle;
  }

  const std::size_t src_stride = row_bytes(*this);
  const std::size_t dst_stride = row_bytes(out);
  for_each_row(dh, dst_stride * 4, [&](std::size_t y) {
    const Samples rows = samples(y, sh, dh);
    // Averages the four pixels where the two rows and two columns cross, each byte on its own and
    // rounded down, alpha included.
    kernels::mean4_row(out.data.data() + y * dst_stride, data.data() + rows.first * src_stride,
                       data.data() + rows.middle * src_stride, first_column.data(), middle_column.data(), dw);
  });
  return made;
}

void Frame::wipe(const Frame& other, float t) {
  if (width == 0 || height == 0 || &other == this) return;
  Frame storage;
  const Frame& o = fitted(other, *this, storage);
  const std::size_t count = wiped_bytes(width, t);
  if (count == 0) return;
  parallel_rows(height, count, [&](std::size_t first, std::size_t last) { wipe(o, t, {first, last}); });
}

// Replaces the left part of each row, alpha included. The other frame must have the same size,
// since this frame's stride is used to address both.
void Frame::wipe(const Frame& other, float t, RowSpan rows) {
  if (&other == this) return;
  const std::size_t count = wiped_bytes(width, t);
  const std::size_t stride = row_bytes(*this);
  for (std::size_t y = rows.first; y < rows.last; ++y)
    std::memcpy(data.data() + y * stride, other.data.data() + y * stride, count);
}

void Frame::dissolve(const Frame& other, float t) {
  // Toward itself a frame stays as it is.
  if (width == 0 || height == 0 || &other == this) return;
  Frame storage;
  const Frame& o = fitted(other, *this, storage);
  parallel_rows(height, row_bytes(*this) * 2,
                [&](std::size_t first, std::size_t last) { dissolve(o, t, {first, last}); });
}

void Frame::dissolve(const Frame& other, float t, RowSpan rows) {
  if (&other == this) return;
  // The scale ends at 256, not 255, because the kernel divides by shifting 8 bits: 0 keeps this
  // frame exactly and 256 gives the other exactly. At t = 0.5, bytes 100 and 200 mix to (100 × 128
  // + 200 × 128) / 256 = 150.
  const auto a = saturating_cast<std::uint32_t>(clamp_or_low(t, 0.0f, 1.0f) * 256.0f);
  const std::size_t stride = row_bytes(*this);
  for (std::size_t y = rows.first; y < rows.last; ++y)
    kernels::dissolve_row(data.data() + y * stride, other.data.data() + y * stride, stride, a);
}

void Frame::darken(float amount) {
  if (width == 0 || height == 0) return;
  // The factor is what remains, also out of 256: an amount of 0.25 gives 192, turning 200 into
  // 150. The kernel leaves alpha unchanged.
  const auto f = saturating_cast<std::uint32_t>(clamp_or_low(1.0f - amount, 0.0f, 1.0f) * 256.0f);
  const std::size_t stride = row_bytes(*this);
  for_each_row(height, stride,
               [&](std::size_t y) { kernels::darken_row(data.data() + y * stride, width, f); });
}

}  // namespace zelvan::picture
