#pragma once
// The per-row pixel loops of the frame and compositing operations. Each is written without
// branches or table lookups in the loop body so that GCC vectorises it (at -O3, the Release
// build); the benchmark frame_bench shows whether it did.
#include <cstddef>
#include <cstdint>

namespace zelvan::media::kernels {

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

}  // namespace zelvan::media::kernels
