#pragma once
// The row kernels of one instruction set: the plain loops (row_loops.hpp) compiled for it, and
// the two blends in its vector lanes (blend_lanes.hpp) where it has them. One table per set, each
// built by `rows_of` in a file of its own compiled for that set (kernels_baseline.cpp,
// kernels_avx2.cpp, kernels_avx512.cpp); kernels.cpp picks one at run time. All give the same
// bytes, since the arithmetic is exact.
#include <cstddef>
#include <cstdint>

namespace zelvan::picture::kernels {

using BlendRow = void (*)(std::uint8_t* d, const std::uint8_t* s, std::size_t pixels, std::uint32_t a);

struct RowKernels {
  void (*dissolve)(std::uint8_t* d, const std::uint8_t* o, std::size_t bytes, std::uint32_t a);
  void (*darken)(std::uint8_t* d, std::size_t pixels, std::uint32_t f);
  BlendRow draw[2];  // at partial and at full opacity
  BlendRow over[2];
  void (*mean4)(std::uint8_t* d, const std::uint8_t* r0, const std::uint8_t* r1, const std::uint32_t* first,
                const std::uint32_t* middle, std::size_t pixels);
  void (*bilinear)(std::uint8_t* d, const std::uint8_t* top_left, const std::uint8_t* top_right,
                   const std::uint8_t* bottom_left, const std::uint8_t* bottom_right, const float* tx, float ty,
                   std::size_t pixels);
};

extern const RowKernels baseline_rows;
#if defined(__x86_64__)
extern const RowKernels avx2_rows;    // needs AVX2 and FMA
extern const RowKernels avx512_rows;  // needs AVX-512 F and BW, and AVX2 and FMA
#endif

}  // namespace zelvan::picture::kernels
