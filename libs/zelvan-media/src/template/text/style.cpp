// Styling of a text mask: outline by dilation, shadow by box blur, and exact straight-alpha
// painting. Shares no state, so any number of threads style at once.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "zelvan/picture/kernels.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {

namespace {

// ---- row kernels -----------------------------------------------------------------------------
// Plain loops over restrict pointers, so that GCC vectorises them: byte stores could otherwise
// alias every other value the loop reads.

using u8 = std::uint8_t;

// d = max(d, s)
void max_into(u8* __restrict d, const u8* __restrict s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] = std::max(d[i], s[i]);
}

// d = max(d, a, b)
void max_into(u8* __restrict d, const u8* __restrict a, const u8* __restrict b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] = std::max(d[i], std::max(a[i], b[i]));
}

// d = max(a, b)
void max_of(u8* __restrict d, const u8* __restrict a, const u8* __restrict b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) d[i] = std::max(a[i], b[i]);
}

// d = max(d, ⌊s × w⌋) for a weight w below 1, in single precision.
void max_weighted_into(u8* __restrict d, const u8* __restrict s, float w, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<u8>(static_cast<std::int32_t>(static_cast<float>(s[i]) * w));
    d[i] = std::max(d[i], v);
  }
}

// One box pass over `lanes` lines of `length` samples at once: sample i of lane j is at
// i × (Contiguous ? lanes : 1) + j × lane_step. Each lane's sum takes the same additions in the
// same order as a pass over that line alone: the first min(r, length − 1) + 1 samples, then per
// output the sample r + 1 ahead in and the sample r behind out.
template <bool Contiguous>
void running_box(const float* __restrict in, float* __restrict out, std::size_t length,
                 std::size_t lanes, std::size_t lane_step, std::size_t r, float scale) {
  const std::size_t step = Contiguous ? lanes : 1;
  const std::size_t across = Contiguous ? 1 : lane_step;
  std::vector<float> sums(lanes, 0.0f);
  float* __restrict sum = sums.data();
  for (std::size_t k = 0; k <= std::min(r, length - 1); ++k) {
    for (std::size_t j = 0; j < lanes; ++j) sum[j] += in[k * step + j * across];
  }
  for (std::size_t i = 0; i < length; ++i) {
    for (std::size_t j = 0; j < lanes; ++j) out[i * step + j * across] = sum[j] * scale;
    if (r < length - 1 - i) {
      for (std::size_t j = 0; j < lanes; ++j) sum[j] += in[(i + r + 1) * step + j * across];
    }
    if (i >= r) {
      for (std::size_t j = 0; j < lanes; ++j) sum[j] -= in[(i - r) * step + j * across];
    }
  }
}

// round(x) held to 0..255, halves away from zero; the fraction x − trunc(x) of a float is
// exact, and no library call keeps the loop vectorisable.
inline u8 rounded_byte(float x) {
  const float v = std::min(std::max(x, 0.0f), 255.0f);
  const auto whole = static_cast<std::int32_t>(v);
  return static_cast<u8>(whole + static_cast<std::int32_t>(v - static_cast<float>(whole) >= 0.5f));
}

// ---- dilation --------------------------------------------------------------------------------

// The disc of a dilation, split where the cost lies: for each row offset dy the offsets of
// weight 1 form one span [−a, a] (weights fall with distance), handled as a running maximum;
// the few offsets of fractional weight (the ring) are grouped by weight, since
// ⌊max(v) × w⌋ = max(⌊v × w⌋) lets one multiplication serve every offset of a group.
struct Disc {
  std::int64_t rows = 0;                // row offsets run over [−rows, rows]
  std::vector<std::int64_t> span;       // per dy + rows: a, or −1 when no offset has weight 1
  struct Ring {
    float weight;  // below 1, so ⌊v × w⌋ never passes 255
    std::vector<std::array<std::int64_t, 2>> offsets;
  };
  std::vector<Ring> rings;
};

float disc_weight(float radius, std::int64_t dx, std::int64_t dy) {
  const auto d = static_cast<float>(dx * dx + dy * dy);
  return nan_min(nan_max(radius + 0.5f - std::sqrt(d), 0.0f), 1.0f);
}

// Offsets that cannot reach from one pixel of the mask to another are left out: they would
// change nothing, and leaving them out bounds the work of a huge radius by the mask's size.
Disc make_disc(float radius, std::int64_t width, std::int64_t height) {
  Disc disc;
  const std::int64_t n = saturating_cast<std::int32_t>(std::ceil(radius));
  if (n < 0) return disc;
  disc.rows = std::min(n, height - 1);
  const std::int64_t columns = std::min(n, width - 1);
  std::map<float, std::size_t> ring_of;
  for (std::int64_t dy = -disc.rows; dy <= disc.rows; ++dy) {
    std::int64_t a = -1;
    for (std::int64_t dx = 0; dx <= columns; ++dx) {
      const float w = disc_weight(radius, dx, dy);
      if (!(w > 0.0f)) break;
      if (w == 1.0f) {
        a = dx;
        continue;
      }
      auto [at, added] = ring_of.try_emplace(w, disc.rings.size());
      if (added) disc.rings.push_back(Disc::Ring{w, {}});
      auto& offsets = disc.rings[at->second].offsets;
      offsets.push_back({dx, dy});
      if (dx > 0) offsets.push_back({-dx, dy});
    }
    disc.span.push_back(a);
  }
  return disc;
}

// ---- scratch planes ----------------------------------------------------------------------

// Working planes of dilation and blur, kept by each thread between calls: a title's sprites are
// styled again and again at the same sizes, and fresh planes would fault their pages in every
// time. A call takes the thread's planes and hands them back when it ends, so a nested call on
// the same thread (a pool thread that runs another task while it waits) finds none and makes
// its own. Planes larger than kept_scratch_bytes together are not kept.
constexpr std::size_t kept_scratch_bytes = 32u << 20;

struct Planes {
  std::vector<std::uint8_t> maxima;
  std::vector<float> blur[2];
  std::vector<std::uint8_t> shadow;

  std::size_t bytes() const {
    return maxima.capacity() + shadow.capacity() +
           (blur[0].capacity() + blur[1].capacity()) * sizeof(float);
  }
};

thread_local Planes kept_planes;

class Scratch {
 public:
  Scratch() : planes_(std::exchange(kept_planes, Planes{})) {}
  ~Scratch() {
    if (planes_.bytes() <= kept_scratch_bytes && planes_.bytes() >= kept_planes.bytes()) {
      kept_planes = std::move(planes_);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  Planes& operator*() { return planes_; }
  Planes* operator->() { return &planes_; }

 private:
  Planes planes_;
};

// At least n elements of a kept plane, with whatever values it held.
template <typename T>
T* plane_of(std::vector<T>& plane, std::size_t n) {
  if (plane.size() < n) plane.resize(n);
  return plane.data();
}

// Running maxima of every row, so that the window [x − a, x + a] of any row costs two lookups:
// level k holds at x the largest of x … x + 2^k − 1 (valid for x ≤ width − 2^k; level 0 is the
// mask itself), and the prefix and suffix maxima serve the windows that the row's ends cut.
struct RowMaxima {
  std::int64_t width = 0;
  std::vector<const std::uint8_t*> levels;
  const std::uint8_t* prefix = nullptr;  // at x: the largest of 0 … x
  const std::uint8_t* suffix = nullptr;  // at x: the largest of x … width − 1

  // The largest k with 2^k ≤ length.
  static int level_for(std::int64_t length) {
    int k = 0;
    while ((std::int64_t{2} << k) <= length) ++k;
    return k;
  }

  // o[x] = max(o[x], the largest of row y over [x − a, x + a] inside the row), for every x.
  void window_into(std::uint8_t* o, std::int64_t y, std::int64_t a) const {
    const std::int64_t w = width;
    const std::uint8_t* pre = prefix + y * w;
    const std::uint8_t* suf = suffix + y * w;
    // Windows that reach the left end are prefixes, those that reach the right end suffixes,
    // those that reach both the whole row; the rest are whole windows.
    const std::int64_t left_end = std::min(a + 1, w);
    const std::int64_t right_begin = std::max<std::int64_t>(w - 1 - a, 0);
    if (left_end <= right_begin) {
      max_into(o, pre + a, static_cast<std::size_t>(left_end));
      const int k = level_for(2 * a + 1);
      const std::uint8_t* level = levels[static_cast<std::size_t>(k)] + y * w;
      const std::int64_t span = right_begin - left_end;
      max_into(o + left_end, level + left_end - a, level + left_end + a - (std::int64_t{1} << k) + 1,
               static_cast<std::size_t>(span));
      max_into(o + right_begin, suf + right_begin - a, static_cast<std::size_t>(w - right_begin));
    } else {
      max_into(o, pre + a, static_cast<std::size_t>(right_begin));
      const std::uint8_t whole = pre[w - 1];
      for (std::int64_t x = right_begin; x < left_end; ++x) o[x] = std::max(o[x], whole);
      max_into(o + left_end, suf + left_end - a, static_cast<std::size_t>(w - left_end));
    }
  }
};

// For windows of half-width up to `reach`.
RowMaxima row_maxima(Scratch& scratch, std::span<const std::uint8_t> mask, std::int64_t width,
                     std::int64_t height, std::int64_t reach) {
  RowMaxima maxima;
  maxima.width = width;
  maxima.levels.push_back(mask.data());
  const int top = RowMaxima::level_for(std::min(2 * reach + 1, width));
  const auto plane = static_cast<std::size_t>(width * height);
  std::uint8_t* block = plane_of(scratch->maxima, plane * static_cast<std::size_t>(top + 2));
  std::uint8_t* prefix = block + plane * static_cast<std::size_t>(top);
  std::uint8_t* suffix = prefix + plane;
  maxima.prefix = prefix;
  maxima.suffix = suffix;
  for (int k = 1; k <= top; ++k) maxima.levels.push_back(block + plane * static_cast<std::size_t>(k - 1));

  parallel_rows(static_cast<std::size_t>(height), static_cast<std::size_t>(width) * (top + 3),
                [&](std::size_t first, std::size_t last) {
                  for (auto y = static_cast<std::int64_t>(first); y < static_cast<std::int64_t>(last); ++y) {
                    const std::int64_t row = y * width;
                    for (int k = 1; k <= top; ++k) {
                      const std::uint8_t* in = maxima.levels[static_cast<std::size_t>(k - 1)] + row;
                      const std::int64_t size = std::int64_t{1} << k;
                      max_of(block + plane * static_cast<std::size_t>(k - 1) + row, in, in + size / 2,
                             static_cast<std::size_t>(width - size + 1));
                    }
                    // Windows of half-width up to `reach` read the prefixes up to 2 × reach and
                    // the suffixes from w − 1 − 2 × reach (the whole row when they meet).
                    const std::uint8_t* in = mask.data() + row;
                    std::uint8_t* pre = prefix + row;
                    std::uint8_t* suf = suffix + row;
                    const std::int64_t ends = std::min(2 * reach, width - 1);
                    pre[0] = in[0];
                    for (std::int64_t x = 1; x <= ends; ++x) pre[x] = std::max(pre[x - 1], in[x]);
                    suf[width - 1] = in[width - 1];
                    for (std::int64_t x = width - 1; x-- > width - 1 - ends;) suf[x] = std::max(suf[x + 1], in[x]);
                  }
                });
  return maxima;
}

// ---- painting --------------------------------------------------------------------------------

// Source pixels for the "over" kernel: the colour with alpha m × A ÷ 255, its coverage.
void coloured(u8* __restrict s, const u8* __restrict m, std::uint32_t rgb, std::uint32_t alpha,
              std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t pixel = rgb | (m[i] * alpha / 255) << 24;
    std::memcpy(s + i * 4, &pixel, 4);
  }
}

// ---- blur ------------------------------------------------------------------------------------

// Three rounds of horizontal and vertical box passes of radius r, back to bytes by rounding.
// The result lives in `scratch`.
std::span<const std::uint8_t> blurred(Scratch& scratch, std::span<const std::uint8_t> mask,
                                      std::size_t width, std::size_t height, std::size_t r) {
  const std::size_t n = mask.size();
  float* a = plane_of(scratch->blur[0], n);
  float* b = plane_of(scratch->blur[1], n);
  for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<float>(mask[i]);
  for (int round = 0; round < 3; ++round) {
    box_pass({a, n}, {b, n}, width, height, r, true);
    box_pass({b, n}, {a, n}, width, height, r, false);
  }
  std::uint8_t* out = plane_of(scratch->shadow, n);
  for (std::size_t i = 0; i < n; ++i) out[i] = rounded_byte(a[i]);
  return {out, n};
}

std::vector<std::uint8_t> dilate(Scratch& scratch, std::span<const std::uint8_t> mask,
                                 std::uint32_t width, std::uint32_t height, float radius) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h), 0);
  if (w == 0 || h == 0 || mask.size() < out.size()) return out;
  const Disc disc = make_disc(radius, w, h);
  if (disc.span.empty()) return out;
  const std::int64_t reach = *std::max_element(disc.span.begin(), disc.span.end());
  const RowMaxima maxima = row_maxima(scratch, mask, w, h, std::max<std::int64_t>(reach, 0));
  const std::uint8_t* src = mask.data();

  const auto cost = static_cast<std::size_t>(w) * (disc.span.size() + disc.rings.size() * 8);
  parallel_rows(static_cast<std::size_t>(h), cost, [&](std::size_t first, std::size_t last) {
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(w));
    for (auto y = static_cast<std::int64_t>(first); y < static_cast<std::int64_t>(last); ++y) {
      std::uint8_t* o = out.data() + y * w;
      for (std::int64_t dy = -disc.rows; dy <= disc.rows; ++dy) {
        const std::int64_t s = y + dy;
        const std::int64_t a = disc.span[static_cast<std::size_t>(dy + disc.rows)];
        if (s < 0 || s >= h || a < 0) continue;
        maxima.window_into(o, s, a);
      }
      for (const Disc::Ring& group : disc.rings) {
        std::fill(ring.begin(), ring.end(), 0);
        bool touched = false;
        for (const auto& [dx, dy] : group.offsets) {
          const std::int64_t s = y + dy;
          if (s < 0 || s >= h) continue;
          touched = true;
          const std::int64_t x0 = std::max<std::int64_t>(0, -dx);
          const std::int64_t x1 = std::min(w, w - dx);
          max_into(ring.data() + x0, src + s * w + x0 + dx, static_cast<std::size_t>(x1 - x0));
        }
        if (touched) max_weighted_into(o, ring.data(), group.weight, static_cast<std::size_t>(w));
      }
    }
  });
  return out;
}

}  // namespace

std::vector<std::uint8_t> dilate(std::span<const std::uint8_t> mask, std::uint32_t width,
                                 std::uint32_t height, float radius) {
  Scratch scratch;
  return dilate(scratch, mask, width, height, radius);
}

void box_pass(std::span<const float> src, std::span<float> dst, std::size_t width,
              std::size_t height, std::size_t radius, bool horizontal) {
  if (width == 0 || height == 0 || src.size() < width * height || dst.size() < width * height) {
    return;
  }
  const float scale = 1.0f / (2.0f * static_cast<float>(radius) + 1.0f);
  if (horizontal) {
    // Rows in groups whose running sums advance side by side: each sum is a chain of dependent
    // additions, and several chains at once keep the processor busy.
    constexpr std::size_t group = 16;
    for (std::size_t row = 0; row < height; row += group) {
      const std::size_t rows = std::min(group, height - row);
      running_box<false>(src.data() + row * width, dst.data() + row * width, width, rows, width,
                         radius, scale);
    }
  } else {
    running_box<true>(src.data(), dst.data(), height, width, 1, radius, scale);
  }
}

void paint_mask(picture::Frame& frame, std::span<const std::uint8_t> mask, picture::PackedColor color,
                std::int32_t dx, std::int32_t dy) {
  const std::int64_t w = frame.width;
  const std::int64_t h = frame.height;
  const std::uint32_t alpha = color >> 24;
  if (mask.size() < static_cast<std::size_t>(w * h) || alpha == 0) return;
  // The colour at coverage g laid "over" each pixel is exactly this rule: g = 0 leaves the
  // pixel, otherwise h = (255 − g) × A(d) ÷ 255, l = g + h, c = (c × g + c(d) × h) ÷ l, A = l.
  const std::int64_t x0 = std::clamp<std::int64_t>(dx, 0, w);
  const std::int64_t x1 = std::clamp<std::int64_t>(w + std::int64_t{dx}, 0, w);
  const auto n = static_cast<std::size_t>(x1 - x0);
  if (n == 0) return;
  parallel_rows(static_cast<std::size_t>(h), static_cast<std::size_t>(w) * 4,
                [&](std::size_t first, std::size_t last) {
                  std::vector<u8> source(n * 4);
                  for (auto y = static_cast<std::int64_t>(first); y < static_cast<std::int64_t>(last); ++y) {
                    const std::int64_t sy = y - dy;
                    if (sy < 0 || sy >= h) continue;
                    coloured(source.data(), mask.data() + sy * w + x0 - dx, color & 0xFFFFFF, alpha, n);
                    picture::kernels::over_row(frame.data.data() + (y * w + x0) * 4, source.data(), n, 255);
                  }
                });
}

picture::Frame style_text(TextMask mask, const TextLook& look, std::uint32_t margin, float scale) {
  Scratch scratch;
  const TextStyle& style = look.style;
  picture::Frame frame;
  frame.width = mask.width;
  frame.height = mask.height;
  frame.data.assign(mask.coverage.size() * 4, 0);

  const float outline_radius = nan_max(style.outline, 0.0f) * scale;
  std::vector<std::uint8_t> outline;
  if (outline_radius > 0.05f) {
    outline = dilate(scratch, mask.coverage, mask.width, mask.height, outline_radius);
  }

  if (look.shadow) {
    const std::vector<std::uint8_t>& source = outline.empty() ? mask.coverage : outline;
    const float blur = nan_max(style.shadow_blur, 0.0f) * scale;
    const bool soft = blur >= 1.0f;
    std::span<const std::uint8_t> shadow = source;
    if (soft) {
      const auto r = std::max<std::int64_t>(round_to<std::int64_t>(blur / 1.7f), 1);
      shadow = blurred(scratch, source, mask.width, mask.height, static_cast<std::size_t>(r));
    }
    std::int32_t dx = round_to<std::int32_t>(style.shadow_offset[0] * scale);
    std::int32_t dy = round_to<std::int32_t>(style.shadow_offset[1] * scale);
    // An unblurred shadow right under the text would not show at all.
    if (dx == 0 && dy == 0 && !soft) dx = dy = 1;
    const auto m = static_cast<std::int32_t>(std::min<std::uint32_t>(margin, INT32_MAX));
    dx = std::clamp(dx, -m, m);
    dy = std::clamp(dy, -m, m);
    paint_mask(frame, shadow, pack_color(style.shadow_color), dx, dy);
  }
  if (!outline.empty()) paint_mask(frame, outline, pack_color(style.outline_color), 0, 0);
  paint_mask(frame, mask.coverage, look.color, 0, 0);
  return frame;
}

}  // namespace zelvan::media
