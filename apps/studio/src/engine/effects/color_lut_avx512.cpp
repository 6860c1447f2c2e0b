// The LUT's blend for AVX-512 (foundation, bytes and words); this file alone is compiled for it,
// and its blends run only where the processor has it (color_lut.cpp).
#include "engine/effects/color_lut_lanes.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

// GCC 12's AVX-512 intrinsics read a deliberately undefined vector for their unused operand.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace zelvan::studio::color_kernels {
namespace {

struct Lanes512 : lanes::WordLanes<64> {
  static Words mulhrs(Words a, Words b) { return Words(_mm512_mulhrs_epi16(__m512i(a), __m512i(b))); }
  static Words add_saturated(Words a, Words b) { return Words(_mm512_adds_epi16(__m512i(a), __m512i(b))); }
  static Pixels saturated_bytes(Words v) {
    return Pixels(_mm512_cvtusepi16_epi8(_mm512_max_epi16(__m512i(v), _mm512_setzero_si512())));
  }
};

// Eight pixels at a time, a last four by the AVX2 blend (too few to fetch any ahead).
template <lanes::FetchDistances Fetch>
void blend_eights(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                  const std::uint8_t* from, std::uint8_t* to) {
  const std::size_t whole = count & ~std::size_t{7};
  lanes::blend_cells<Lanes512, Fetch>(cells, first, whole, lattice, from, to);
  if (whole < count)
    avx2_blends.near(cells, first + whole, count - whole, lattice, from + whole * 4, to + whole * 4);
}

}  // namespace

constinit const Blends avx512_blends{blend_eights<lanes::FetchDistances{}>, blend_eights<lanes::fetch_wide>};

}  // namespace zelvan::studio::color_kernels
#endif
