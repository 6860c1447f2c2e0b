#pragma once
// The fixed-point LUT's blend for vectors of 16-bit lanes of any width, built in a file of its own
// compiled for its instruction set (color_lut_avx2.cpp). It does the operations of
// `blend_one_by_one` in its order, so gives its bytes.
//
// `L` is the width's set of operations: the vector types of `WordLanes`, and those that GCC's
// vector types do not give in one or two instructions: `mulhrs`, a · b / 32 768 rounded,
// `add_saturated`, a + b held to the 16-bit range, and `saturated_bytes`, each word held to
// 0..255 as a byte, in order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/effects/color_lut.hpp"

namespace zelvan::studio::color_kernels::lanes {

// The vector types of one width, `Bytes` long: two pixels per 128-bit lane.
template <std::size_t Bytes>
struct WordLanes {
  // Typedefs: GCC drops a vector size that depends on a template parameter from a using alias.
  typedef std::int16_t Words __attribute__((vector_size(Bytes)));
  typedef std::int64_t Quads __attribute__((vector_size(Bytes)));
  typedef std::uint32_t Pixels __attribute__((vector_size(Bytes / 2)));
  static constexpr std::size_t lanes = Bytes / 16;
  static constexpr std::size_t pixels = 2 * lanes;
};

typedef std::int16_t LaneWords __attribute__((vector_size(16)));

// The 128-bit lanes at base + offset[0], base + offset[2], … (`Lanes` of them) as one vector.
template <std::size_t Lanes>
[[gnu::always_inline]] inline auto lanes_at(const char* base, const i32* offset) {
  if constexpr (Lanes == 1) {
    LaneWords v;
    std::memcpy(&v, base + offset[0], sizeof v);
    return v;
  } else {
    const auto low = lanes_at<Lanes / 2>(base, offset), high = lanes_at<Lanes / 2>(base, offset + Lanes);
    return [&]<std::size_t... I>(std::index_sequence<I...>) [[gnu::always_inline]] {
      return __builtin_shufflevector(low, high, I...);
    }
    (std::make_index_sequence<8 * Lanes>{});
  }
}

// Word `Word` of each 128-bit lane in all of the lane's words; with `Halves`, word 0 in its low
// four words and word 4 in its high four.
template <class L, int Word, bool Halves = false>
[[gnu::always_inline]] inline typename L::Words lane_word(typename L::Words v) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) [[gnu::always_inline]] {
    return __builtin_shufflevector(v, v, (I / 8 * 8 + (Halves ? I % 8 / 4 * 4 : Word))...);
  }
  (std::make_index_sequence<sizeof v / 2>{});
}

// Quadword `Odd` of each pair of quadwords of a beside that of b: in each 128-bit lane, that of
// a's then that of b's.
template <class L, std::size_t Odd>
[[gnu::always_inline]] inline typename L::Words unpack_quads(typename L::Words a, typename L::Words b) {
  using Quads = typename L::Quads;
  return [&]<std::size_t... I>(std::index_sequence<I...>) [[gnu::always_inline]] {
    return typename L::Words(
        __builtin_shufflevector(Quads(a), Quads(b), (I % 2 * (sizeof a / 8) + I / 2 * 2 + Odd)...));
  }
  (std::make_index_sequence<sizeof a / 8>{});
}

// a + (b − a) · w / 32 768, rounded, in 16-bit lanes.
template <class L>
[[gnu::always_inline]] inline typename L::Words mix(typename L::Words a, typename L::Words b,
                                                    typename L::Words w) {
  return a + L::mulhrs(b - a, w);
}

// How far ahead of its blend a pixel's cell is fetched (its line; in a lattice kept in the
// table's order, its first pair's): into the second-level cache, then the first. A picture of
// unrelated colours reads the lattice at random, and waiting for its lines would otherwise take
// a third of the lookup's time; in one whose neighbouring pixels share cells the lines are at
// hand, and fetching them again only costs instructions. 0: not fetched.
struct FetchDistances {
  std::size_t second_level;
  std::size_t first_level;  // pixels
};
constexpr FetchDistances fetch_ahead{64, 16};

// Pixels first to first + count of `cells` (`L::pixels` at a time, count a multiple of them)
// looked up into `to`, with the alpha of `from` (which holds those pixels; it may be `to`). Pixels
// 2j and 2j + 1 are blended in 128-bit lane j: the pairs of each lane's first pixel in one vector,
// those of its second in another, blended along blue and green; then their points beside their
// neighbours along red, blended as one. Each lane's weights are then already in its lane of the
// weights loaded for the pixels.
template <class L, FetchDistances Fetch>
void blend_cells(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                 const std::uint8_t* from, std::uint8_t* to) {
  using Words = typename L::Words;
  using Pixels = typename L::Pixels;
  const char* cell_at = reinterpret_cast<const char*>(lattice.points.data());
  const char* points[4];
  for (int k = 0; k < 4; ++k) points[k] = cell_at + lattice.pairs[std::size_t(k)];
  const Words offset = Words{} + lattice.offset;
  const int shift = lattice.shift;
  const std::size_t end = first + count;
  for (std::size_t i = first; i < end; i += L::pixels) {
    if (Fetch.second_level && i + Fetch.second_level < end)
      for (std::size_t k = 0; k < L::pixels; ++k)
        __builtin_prefetch(cell_at + cells.offset[i + Fetch.second_level + k], 0, 2);
    if (Fetch.first_level && i + Fetch.first_level < end)
      for (std::size_t k = 0; k < L::pixels; ++k)
        __builtin_prefetch(cell_at + cells.offset[i + Fetch.first_level + k], 0, 3);
    Words weights;
    std::memcpy(&weights, cells.weight + 4 * i, sizeof weights);
    Words on_green[2];
    for (std::size_t half = 0; half < 2; ++half) {
      Words pair[4];
      for (int k = 0; k < 4; ++k) pair[k] = Words(lanes_at<L::lanes>(points[k], cells.offset + i + half));
      const Words green = half ? lane_word<L, 5>(weights) : lane_word<L, 1>(weights);
      const Words blue = half ? lane_word<L, 6>(weights) : lane_word<L, 2>(weights);
      on_green[half] = mix<L>(mix<L>(pair[0], pair[2], blue), mix<L>(pair[1], pair[3], blue), green);
    }
    const Words near = unpack_quads<L, 0>(on_green[0], on_green[1]);
    const Words next = unpack_quads<L, 1>(on_green[0], on_green[1]);
    const Words red = lane_word<L, 0, true>(weights);
    // Alpha from `from`: the lattice's fourth values blend to 0.
    const Pixels bytes = L::saturated_bytes(L::add_saturated(mix<L>(near, next, red), offset) >> shift);
    const std::size_t at = (i - first) * 4;
    Pixels kept;
    std::memcpy(&kept, from + at, sizeof kept);
    const Pixels out = bytes | (kept & 0xFF000000u);
    std::memcpy(to + at, &out, sizeof out);
  }
}

}  // namespace zelvan::studio::color_kernels::lanes
