#include "engine/effects/chroma.hpp"

#include <cmath>
#include <cstring>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// The rule per pixel without branches, whole pixels as 32-bit words, so that the loop
// vectorises; the float operations are the rule's own, in its order, so the bytes are exact.
namespace chroma_kernels {

using u32 = std::uint32_t;
using i32 = std::int32_t;

struct Key {
  float cb;
  float cr;
  float threshold;
  float softness;
  float spill;
  bool green_spill;  // else blue
};

[[gnu::always_inline]] inline float chroma_blue(float r, float g, float b) {
  return -0.1146f * r - 0.3854f * g + 0.5f * b;
}
[[gnu::always_inline]] inline float chroma_red(float r, float g, float b) {
  return 0.5f * r - 0.4542f * g - 0.0458f * b;
}

// v / 255 for a byte v without dividing, to the same bit as the division for each of the 256
// bytes: `byte_scale_high` keeps few enough bits of 1/255 that its product with a byte is exact,
// and the one rounding left is that of the sum.
constexpr float byte_scale_high = 0x1.01p-8f;  // 1/255 = 0x1.010101…p-8
constexpr float byte_scale_low = float(1.0 / 255.0 - double(byte_scale_high));

[[gnu::always_inline]] inline float from_byte(i32 v) {
  const float f = float(v);
  return f * byte_scale_high + f * byte_scale_low;
}

// Both tests read c itself, so that the vectoriser takes each as one minimum or maximum instead of
// merging them into a three-way choice (a tenth of the loop's instructions).
[[gnu::always_inline]] inline float unit(float c) {
  const float below_one = c < 1.0f ? c : 1.0f;
  return c > 0.0f ? below_one : 0.0f;  // NaN goes to 0
}

// `Spilled` is the channel pulled toward the mean of the other two (1 green, 2 blue).
template <int Spilled>
[[gnu::always_inline]] inline void key_pixels(const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                              const Key& key) {
  const float key_cb = key.cb, key_cr = key.cr, threshold = key.threshold, softness = key.softness;
  // No spill suppression is the same as zero strength: k − 0 · (k − m) = k.
  const float strength = key.spill > 0.0f ? key.spill : 0.0f;
  for (std::size_t x = 0; x < width; ++x) {
    u32 p;
    std::memcpy(&p, from + x * 4, 4);
    // Through signed integers: only those convert to float in vector lanes.
    const float r = from_byte(i32(p & 0xFF)), g = from_byte(i32((p >> 8) & 0xFF)),
                b = from_byte(i32((p >> 16) & 0xFF));
    const float d_cb = chroma_blue(r, g, b) - key_cb;
    const float d_cr = chroma_red(r, g, b) - key_cr;
    const float distance = std::sqrt(d_cb * d_cb + d_cr * d_cr);
    const float keep = unit((distance - threshold) / softness);
    float alpha = float(i32(p >> 24)) * keep;
    alpha = alpha < 255.0f ? alpha : 255.0f;  // never below 0: both factors are not negative

    const float k = Spilled == 1 ? g : b;
    const float mean = (r + (Spilled == 1 ? b : g)) / 2.0f;
    // Where nothing is to be pulled the strength or the excess is zero, which leaves k as it is.
    const float excess = k > mean ? k - mean : 0.0f;
    const float spilled = k - (1.0f - 0.5f * keep) * (keep > 0.0f ? strength : 0.0f) * excess;

    // A byte v written back as ⌊v/255 · 255⌋ is v again, for every byte: the two channels
    // the key leaves alone keep their bytes.
    constexpr u32 kept = Spilled == 1 ? 0x00FF00FFu : 0x0000FFFFu;
    const u32 out = (p & kept) | u32(i32(unit(spilled) * 255.0f)) << (8 * Spilled) | u32(i32(alpha)) << 24;
    std::memcpy(row + x * 4, &out, 4);
  }
}

[[gnu::always_inline]] inline void key_either(const std::uint8_t* from, std::uint8_t* to, std::size_t width,
                                              const Key& key) {
  if (key.green_spill)
    key_pixels<1>(from, to, width, key);
  else
    key_pixels<2>(from, to, width, key);
}

// In place and from one picture into another, each with pointers the compiler may take as
// unaliased, so that both vectorise.
ZELVAN_KERNEL_VERSIONS(key_row_in_place, (std::uint8_t* __restrict row, std::size_t width, const Key& key),
                       key_either(row, row, width, key))
ZELVAN_KERNEL_VERSIONS(key_row_into,
                       (const std::uint8_t* __restrict from, std::uint8_t* __restrict to, std::size_t width,
                        const Key& key),
                       key_either(from, to, width, key))

}  // namespace chroma_kernels

namespace {

constexpr float similarity_scale = 0.4f;
constexpr float smoothness_scale = 0.3f;
constexpr float min_smoothness = 0.001f;

}  // namespace

void chroma(picture::Frame& frame, const ChromaKey& key) { chroma(frame, frame, key); }

void chroma(const picture::Frame& source, picture::Frame& frame, const ChromaKey& key) {
  const float kr = float(key.color[0]) / 255.0f, kg = float(key.color[1]) / 255.0f,
              kb = float(key.color[2]) / 255.0f;
  const chroma_kernels::Key plan{
      .cb = chroma_kernels::chroma_blue(kr, kg, kb),
      .cr = chroma_kernels::chroma_red(kr, kg, kb),
      .threshold = clamp_or_low(key.similarity, 0.0f, 1.0f) * similarity_scale,
      .softness = clamp_or_low(key.smoothness, min_smoothness, 1.0f) * smoothness_scale,
      .spill = key.spill,
      .green_spill = kg >= kb,
  };
  const std::size_t stride = std::size_t{frame.width} * 4;
  const auto key_row_in_place = chroma_kernels::key_row_in_place.widest();
  const auto key_row_into = chroma_kernels::key_row_into.widest();
  parallel_rows(frame.height, stride, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y) {
      std::uint8_t* to = frame.data.data() + y * stride;
      if (&source == &frame)
        key_row_in_place(to, frame.width, plan);
      else
        key_row_into(source.data.data() + y * stride, to, frame.width, plan);
    }
  });
}

}  // namespace zelvan::studio
