#include "zelvan/picture/kernels.hpp"

#include <cstring>

#include "frame/row_kernels.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::picture::kernels {

namespace {

#if defined(__x86_64__)
constexpr IsaVersions<const RowKernels*> versions{&baseline_rows, &avx2_rows, &avx512_rows};
// AVX2 where the processor also has AVX-512, for the loop that widens and narrows bytes, which runs
// slower in AVX-512's vectors on current processors.
constexpr IsaVersions<const RowKernels*> up_to_avx2{&baseline_rows, &avx2_rows, &avx2_rows};
#else
constexpr IsaVersions<const RowKernels*> versions{&baseline_rows, &baseline_rows, &baseline_rows};
constexpr IsaVersions<const RowKernels*> up_to_avx2 = versions;
#endif

const RowKernels& widest() { return *versions.widest(); }

}  // namespace

void dissolve_row(std::uint8_t* d, const std::uint8_t* o, std::size_t bytes, std::uint32_t a) {
  up_to_avx2.widest()->dissolve(d, o, bytes, a);
}

void darken_row(std::uint8_t* d, std::size_t pixels, std::uint32_t f) { widest().darken(d, pixels, f); }

void blend_row(std::uint8_t* d, const std::uint8_t* s, std::size_t pixels, std::uint32_t a) {
  widest().draw[a == 255](d, s, pixels, a);
}

void over_row(std::uint8_t* d, const std::uint8_t* s, std::size_t pixels, std::uint32_t a) {
  widest().over[a == 255](d, s, pixels, a);
}

// Picking pixels by index is bound by the loads, which no vector form speeds up.
void gather_row(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, const std::uint32_t* __restrict pick,
                std::size_t pixels) {
  for (std::size_t x = 0; x < pixels; ++x) std::memcpy(d + x * 4, s + std::size_t{pick[x]} * 4, 4);
}

void mean4_row(std::uint8_t* d, const std::uint8_t* r0, const std::uint8_t* r1, const std::uint32_t* first,
               const std::uint32_t* middle, std::size_t pixels) {
  widest().mean4(d, r0, r1, first, middle, pixels);
}

void bilinear_row(std::uint8_t* d, const std::uint8_t* top_left, const std::uint8_t* top_right,
                  const std::uint8_t* bottom_left, const std::uint8_t* bottom_right, const float* tx, float ty,
                  std::size_t pixels) {
  widest().bilinear(d, top_left, top_right, bottom_left, bottom_right, tx, ty, pixels);
}

}  // namespace zelvan::picture::kernels
