#pragma once
// The per-row pixel operations of the frame and compositing operations, for pixel code built on
// them. Each runs the version for the widest instruction set the processor has (AVX-512, AVX2 or
// the baseline); all give the same bytes.
#include <cstddef>
#include <cstdint>

namespace zelvan::picture::kernels {

// round(x) held to 0..255, halves away from zero, for a finite x within the 32-bit range.
// Without a library call and without branches, since it runs for every pixel: the fraction
// x − trunc(x) of a float is exact. Always inlined, so that no copy of it built for one
// instruction set serves another.
[[gnu::always_inline]] inline std::uint8_t rounded_byte(float x) {
  const auto whole = static_cast<std::int32_t>(x);
  const std::int32_t rounded = whole + static_cast<std::int32_t>(x - static_cast<float>(whole) >= 0.5f);
  return static_cast<std::uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// d = (d × (256 − a) + o × a) >> 8 for each of `bytes` bytes; a from 0 to 256.
void dissolve_row(std::uint8_t* d, const std::uint8_t* o, std::size_t bytes, std::uint32_t a);

// R, G and B of each pixel become (c × f) >> 8, alpha stays; f from 0 to 256.
void darken_row(std::uint8_t* d, std::size_t pixels, std::uint32_t f);

// The draw rule: k = A(s) × a / 255; every channel d = (k × s + (255 − k) × d) / 255, with the
// alpha lane mixing 255 instead of A(s). a from 0 to 255.
void blend_row(std::uint8_t* d, const std::uint8_t* s, std::size_t pixels, std::uint32_t a);

// Straight-alpha "over": l = A(s) × a / 255, m = (255 − l) × A(d) / 255, o = l + m; each colour
// channel becomes (l × s + m × d) / o and alpha o; l = 0 leaves the pixel. a from 1 to 255.
void over_row(std::uint8_t* d, const std::uint8_t* s, std::size_t pixels, std::uint32_t a);

// d's pixel x becomes s's pixel pick[x].
void gather_row(std::uint8_t* d, const std::uint8_t* s, const std::uint32_t* pick, std::size_t pixels);

// Each output pixel x, every channel: the floor of the mean of the pixels first[x] and
// middle[x] of the rows r0 and r1.
void mean4_row(std::uint8_t* d, const std::uint8_t* r0, const std::uint8_t* r1, const std::uint32_t* first,
               const std::uint32_t* middle, std::size_t pixels);

// Bilinear filtering weighted by alpha. Pixel i of the four gathered rows holds the corners of
// output pixel i's cell: top left, top right, bottom left, bottom right; tx[i] and ty place the
// sample inside the cell. The weights are (1 − tx)(1 − ty)·A00, tx(1 − ty)·A10, (1 − tx)ty·A01
// and tx·ty·A11; each colour channel is round(Σ w·c / Σ w) and alpha round(Σ w), in single
// precision in exactly that order. A pixel whose weights sum to 0 is transparent black.
void bilinear_row(std::uint8_t* d, const std::uint8_t* top_left, const std::uint8_t* top_right,
                  const std::uint8_t* bottom_left, const std::uint8_t* bottom_right, const float* tx,
                  float ty, std::size_t pixels);

}  // namespace zelvan::picture::kernels
