#include "engine/effects/color_lut.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

// The LUT in fixed point (`FixedLattice`) with AVX2. First, per pixel, the offset of its cell in
// the lattice and its weights toward the next point along red, green and blue, in Q15; then two
// pixels per vector, one per 128-bit lane: the four pairs of neighbouring points along red
// blended along blue, then green; then four pixels per vector, each pair's two points blended
// along red. All with rounding multiplications.
constexpr std::size_t cells_chunk = 1024;  // pixels
struct Cells {
  alignas(64) i32 offset[2 * cells_chunk];          // bytes; per pixel a 64-bit slot, its low half
  alignas(64) std::int16_t weight[cells_chunk][4];  // red, green, blue, unused
};

// From the bytes of n pixels, n a multiple of 4, into the cells from `first` on, four at a time
// in 16-bit lanes: f = byte · (size − 1) / 255 lies in cell ⌊f⌋ (at most size − 2), and its
// weight (f − cell) · 32 768 is the remainder r = byte · (size − 1) − cell · 255 times 128.5.
__attribute__((target("avx2"))) void cells_of_bytes(const std::uint8_t* pixels, std::size_t n, i32 size,
                                                    const FixedLattice& lattice, Cells& cells,
                                                    std::size_t first) {
  const __m256i steps = _mm256_set1_epi16(short(size - 1));
  const __m256i last_cell = _mm256_set1_epi16(short(size - 2));
  const __m256i strides =
      _mm256_set1_epi64x(std::int64_t(lattice.steps[0]) | std::int64_t(lattice.steps[1]) << 16 |
                         std::int64_t(lattice.steps[2]) << 32);
  const __m128i unit_shift = _mm_cvtsi32_si128(lattice.unit_shift);
  for (std::size_t i = 0; i < n; i += 4) {
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i * 4)));
    const __m256i f = _mm256_mullo_epi16(v, steps);
    // ⌊f / 255⌋ = f × 0x8081 >> 23, exact for every 16-bit f.
    const __m256i cell = _mm256_min_epi16(
        _mm256_srli_epi16(_mm256_mulhi_epu16(f, _mm256_set1_epi16(short(0x8081))), 7), last_cell);
    const __m256i rest = _mm256_sub_epi16(f, _mm256_mullo_epi16(cell, _mm256_set1_epi16(255)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.weight[first + i]),
                       _mm256_add_epi16(_mm256_slli_epi16(rest, 7), _mm256_srli_epi16(rest, 1)));
    const __m256i index = _mm256_madd_epi16(cell, strides);  // red + steps·green | steps·blue
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.offset + 2 * (first + i)),
                       _mm256_sll_epi32(_mm256_add_epi32(index, _mm256_srli_epi64(index, 32)), unit_shift));
  }
}

// One value's cell and weight, as the float rule finds them.
[[gnu::always_inline]] inline void cell_of(float c, i32 size, i32& cell, std::int16_t& weight) {
  const float f = unit(c) * float(size - 1);
  const i32 whole = i32(f);
  cell = whole < size - 2 ? whole : size - 2;
  weight = std::int16_t(std::min(i32(std::lrint((f - float(cell)) * 32768.0f)), i32{32767}));
}

// From the planes of n pixels, eight at a time and the rest one by one, with the same operations.
__attribute__((target("avx2"))) void cells_of_planes(const Planes& planes, std::size_t n, i32 size,
                                                     const FixedLattice& lattice, Cells& cells) {
  const __m256 last = _mm256_set1_ps(float(size - 1)), zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256i last_cell = _mm256_set1_epi32(size - 2);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i cell[3], weight[3];
    for (int k = 0; k < 3; ++k) {
      const __m256 f =
          _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(planes.c[k] + i), zero), one), last);
      cell[k] = _mm256_min_epi32(_mm256_cvttps_epi32(f), last_cell);
      const __m256 d = _mm256_sub_ps(f, _mm256_cvtepi32_ps(cell[k]));
      weight[k] = _mm256_min_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(d, _mm256_set1_ps(32768.0f))),
                                   _mm256_set1_epi32(32767));
    }
    const __m256i index =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cell[2], _mm256_set1_epi32(lattice.steps[2])),
                                          _mm256_mullo_epi32(cell[1], _mm256_set1_epi32(lattice.steps[1]))),
                         cell[0]);
    const __m256i offset = _mm256_slli_epi32(index, lattice.unit_shift);
    // Into the pixels' slots: 0 1 | 4 5 and 2 3 | 6 7 from the unpacking, then in order.
    const __m256i offsets_low = _mm256_unpacklo_epi32(offset, _mm256_setzero_si256());
    const __m256i offsets_high = _mm256_unpackhi_epi32(offset, _mm256_setzero_si256());
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.offset + 2 * i),
                       _mm256_permute2x128_si256(offsets_low, offsets_high, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.offset + 2 * i + 8),
                       _mm256_permute2x128_si256(offsets_low, offsets_high, 0x31));
    const __m256i red_green = _mm256_or_si256(weight[0], _mm256_slli_epi32(weight[1], 16));
    const __m256i weights_low = _mm256_unpacklo_epi32(red_green, weight[2]);
    const __m256i weights_high = _mm256_unpackhi_epi32(red_green, weight[2]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.weight[i]),
                       _mm256_permute2x128_si256(weights_low, weights_high, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(cells.weight[i + 4]),
                       _mm256_permute2x128_si256(weights_low, weights_high, 0x31));
  }
  for (; i < n; ++i) {
    i32 cell[3];
    for (int k = 0; k < 3; ++k) cell_of(planes.c[k][i], size, cell[k], cells.weight[i][k]);
    cells.offset[2 * i] = (cell[2] * lattice.steps[2] + cell[1] * lattice.steps[1] + cell[0])
                          << lattice.unit_shift;
  }
}

// Word `word` of each 128-bit lane in all of the lane's words.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lane_word(__m256i v, int word) {
  return _mm256_shuffle_epi8(v, _mm256_set1_epi16(short((2 * word + 1) << 8 | 2 * word)));
}

// a + (b − a) · w / 32 768, rounded, in 16-bit lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i mix(__m256i a, __m256i b, __m256i w) {
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w));
}

[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i mix512(__m512i a, __m512i b,
                                                                              __m512i w) {
  return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), w));
}

// How far ahead of its blend a pixel's cell is fetched (its line; in a lattice kept in the
// table's order, its first pair's): into the second-level cache, then the first. A picture of
// unrelated colours reads the lattice at random, and waiting for its lines would otherwise take
// a third of the lookup's time; in one whose neighbouring pixels share cells the lines are at
// hand, and fetching them again only costs instructions.
constexpr std::size_t fetch_to_second_level = 64, fetch_to_first_level = 16;  // pixels
// The AVX-512 lookup gets through its pixels about twice as fast, so it fetches twice as far ahead.
constexpr std::size_t fetch_wide_to_first_level = 32;

// Whether the first `count` pixels of `cells` lie in scattered cells: more than half of 32
// pixels sampled along them lie in another cell than their right neighbour.
bool scattered(const Cells& cells, std::size_t count) {
  constexpr std::size_t samples = 32;
  if (count < 2 * samples) return false;
  std::size_t apart = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t i = k * (count - 1) / samples;
    apart += cells.offset[2 * i] != cells.offset[2 * (i + 1)];
  }
  return apart > samples / 2;
}

// Pixels first to first + count of `cells`, count a multiple of 4, looked up into `to`, with
// the alpha of `from` (which holds those pixels; it may be `to`), their cells fetched ahead or not. The pairs
// in a vector are pixels 0 and 2, then 1 and 3, of each four, so that each lane's weights are already in its
// half of the weights loaded for the four.
template <bool FetchAhead>
__attribute__((target("avx2"))) void blend_cells(const Cells& cells, std::size_t first, std::size_t count,
                                                 const FixedLattice& lattice, const std::uint8_t* from,
                                                 std::uint8_t* to) {
  const char* cell_at = reinterpret_cast<const char*>(lattice.points.data());
  const char* points[4];
  for (int k = 0; k < 4; ++k) points[k] = cell_at + lattice.pairs[std::size_t(k)];
  const __m256i offset = _mm256_set1_epi16(lattice.offset);
  const __m128i shift = _mm_cvtsi32_si128(lattice.shift);
  // Each lane's two pixels' red weights, four words each.
  const __m256i red_words = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                             0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  const std::size_t end = first + count;
  for (std::size_t i = first; i < end; i += 4) {
    if (FetchAhead && i + fetch_to_second_level < end)
      for (std::size_t k = 0; k < 4; ++k)
        _mm_prefetch(cell_at + cells.offset[2 * (i + fetch_to_second_level + k)], _MM_HINT_T1);
    if (FetchAhead && i + fetch_to_first_level < end)
      for (std::size_t k = 0; k < 4; ++k)
        _mm_prefetch(cell_at + cells.offset[2 * (i + fetch_to_first_level + k)], _MM_HINT_T0);
    const __m256i weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(cells.weight[i]));
    __m256i on_green[2];
    for (int half = 0; half < 2; ++half) {
      const i32 low = cells.offset[2 * (i + half)], high = cells.offset[2 * (i + half + 2)];
      __m256i pair[4];
      for (int k = 0; k < 4; ++k)
        pair[k] = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(points[k] + low))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(points[k] + high)), 1);
      const __m256i green = lane_word(weights, 4 * half + 1);
      const __m256i blue = lane_word(weights, 4 * half + 2);
      on_green[half] = mix(mix(pair[0], pair[2], blue), mix(pair[1], pair[3], blue), green);
    }
    // Pixels 0 and 1 in the low lane, 2 and 3 in the high one: their points, and their
    // neighbours along red, blended as one.
    const __m256i near = _mm256_unpacklo_epi64(on_green[0], on_green[1]);
    const __m256i next = _mm256_unpackhi_epi64(on_green[0], on_green[1]);
    const __m256i red = _mm256_shuffle_epi8(weights, red_words);
    const __m256i blended = _mm256_sra_epi16(_mm256_adds_epi16(mix(near, next, red), offset), shift);
    const __m256i bytes =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(blended, blended), _MM_SHUFFLE(3, 1, 2, 0));
    const std::size_t at = (i - first) * 4;
    const __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_or_si128(_mm256_castsi256_si128(bytes), kept));
  }
}

// GCC 12's AVX-512 intrinsics read a deliberately undefined vector for their unused operand.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// `cells_of_bytes` with AVX-512, eight pixels at a time; the last four go to `cells_of_bytes`.
__attribute__((target("avx512f,avx512bw"))) void cells_of_bytes_avx512(const std::uint8_t* pixels,
                                                                       std::size_t n, i32 size,
                                                                       const FixedLattice& lattice,
                                                                       Cells& cells, std::size_t first) {
  const __m512i steps = _mm512_set1_epi16(short(size - 1));
  const __m512i last_cell = _mm512_set1_epi16(short(size - 2));
  const __m512i strides =
      _mm512_set1_epi64(std::int64_t(lattice.steps[0]) | std::int64_t(lattice.steps[1]) << 16 |
                        std::int64_t(lattice.steps[2]) << 32);
  const __m128i unit_shift = _mm_cvtsi32_si128(lattice.unit_shift);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512i v =
        _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i * 4)));
    const __m512i f = _mm512_mullo_epi16(v, steps);
    const __m512i cell = _mm512_min_epi16(
        _mm512_srli_epi16(_mm512_mulhi_epu16(f, _mm512_set1_epi16(short(0x8081))), 7), last_cell);
    const __m512i rest = _mm512_sub_epi16(f, _mm512_mullo_epi16(cell, _mm512_set1_epi16(255)));
    _mm512_storeu_si512(cells.weight[first + i],
                        _mm512_add_epi16(_mm512_slli_epi16(rest, 7), _mm512_srli_epi16(rest, 1)));
    const __m512i index = _mm512_madd_epi16(cell, strides);
    _mm512_storeu_si512(cells.offset + 2 * (first + i),
                        _mm512_sll_epi32(_mm512_add_epi32(index, _mm512_srli_epi64(index, 32)), unit_shift));
  }
  if (i < n) cells_of_bytes(pixels + i * 4, n - i, size, lattice, cells, first + i);
}

// `blend_cells` with AVX-512, for a lattice kept per cell, eight pixels at a time: a cell is one
// 64-byte line and one load. Its four pairs are blended along blue two pixels per vector, then
// along green four per vector, then along red eight per vector, the same multiplications in the
// same order as `blend_cells`, so the bytes are the same. Cells are fetched ahead into the
// first-level cache only: the second-level fetch saved nothing here. A last four pixels go to
// `blend_cells`.
template <bool FetchAhead>
__attribute__((target("avx512f,avx512bw"))) void blend_cells_avx512(const Cells& cells, std::size_t first,
                                                                    std::size_t count,
                                                                    const FixedLattice& lattice,
                                                                    const std::uint8_t* from,
                                                                    std::uint8_t* to) {
  const char* cell_at = reinterpret_cast<const char*>(lattice.points.data());
  const __m512i offset = _mm512_set1_epi16(lattice.offset);
  const __m128i shift = _mm_cvtsi32_si128(lattice.shift);
  // The pairs of pixels blended along blue (a, b), by their place among the eight; along green
  // the a of each pair go together, then the b, which leaves pixels 2j and 2j + 1 side by side in
  // lane j for the blend along red, and the bytes in order.
  constexpr int pairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
  // The weights come with pixels 2j and 2j + 1 in 128-bit lane j, red, green, blue and one unused
  // word each: in place already for green and red, picked within each lane. Blue is first
  // gathered across lanes: each pair's a in the low half's four words, its b in the high half's.
  alignas(64) std::int16_t across[32];
  for (int w = 0; w < 32; ++w) across[w] = std::int16_t(4 * pairs[w % 4][w / 16] + 2);
  const __m512i blue_across = _mm512_load_si512(across);
  // Byte pairs that pick word w of each lane into all of its words.
  const auto word_in_lanes = [](int w) { return short((2 * w + 1) << 8 | 2 * w); };
  const __m512i blue[4] = {_mm512_set1_epi16(word_in_lanes(0)), _mm512_set1_epi16(word_in_lanes(1)),
                           _mm512_set1_epi16(word_in_lanes(2)), _mm512_set1_epi16(word_in_lanes(3))};
  const __m512i green[2] = {_mm512_set1_epi16(word_in_lanes(1)), _mm512_set1_epi16(word_in_lanes(5))};
  const __m512i red =
      _mm512_set_epi64(0x0908090809080908, 0x0100010001000100, 0x0908090809080908, 0x0100010001000100,
                       0x0908090809080908, 0x0100010001000100, 0x0908090809080908, 0x0100010001000100);
  const std::size_t end = first + (count & ~std::size_t{7});
  for (std::size_t i = first; i < end; i += 8) {
    if (FetchAhead && i + fetch_wide_to_first_level < end)
      for (std::size_t k = 0; k < 8; ++k)
        _mm_prefetch(cell_at + cells.offset[2 * (i + fetch_wide_to_first_level + k)], _MM_HINT_T0);
    const __m512i weights = _mm512_loadu_si512(cells.weight[i]);
    const __m512i blues = _mm512_permutexvar_epi16(blue_across, weights);
    __m512i on_blue[4];
    for (int g = 0; g < 4; ++g) {
      const __m512i a = _mm512_load_si512(cell_at + cells.offset[2 * (i + std::size_t(pairs[g][0]))]);
      const __m512i b = _mm512_load_si512(cell_at + cells.offset[2 * (i + std::size_t(pairs[g][1]))]);
      // Pairs (green, blue) = (0, 0) (1, 0) of a and b, against (0, 1) (1, 1).
      const __m512i near = _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(1, 0, 1, 0));
      const __m512i far = _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(3, 2, 3, 2));
      on_blue[g] = mix512(near, far, _mm512_shuffle_epi8(blues, blue[g]));
    }
    __m512i on_green[2];
    for (int h = 0; h < 2; ++h) {
      const __m512i near = _mm512_shuffle_i64x2(on_blue[2 * h], on_blue[2 * h + 1], _MM_SHUFFLE(2, 0, 2, 0));
      const __m512i far = _mm512_shuffle_i64x2(on_blue[2 * h], on_blue[2 * h + 1], _MM_SHUFFLE(3, 1, 3, 1));
      on_green[h] = mix512(near, far, _mm512_shuffle_epi8(weights, green[h]));
    }
    const __m512i near = _mm512_unpacklo_epi64(on_green[0], on_green[1]);
    const __m512i next = _mm512_unpackhi_epi64(on_green[0], on_green[1]);
    const __m512i blended = _mm512_sra_epi16(
        _mm512_adds_epi16(mix512(near, next, _mm512_shuffle_epi8(weights, red)), offset), shift);
    // Saturated to bytes as the AVX2 pack does, alpha from `from`.
    const __m256i bytes = _mm512_cvtusepi16_epi8(_mm512_max_epi16(blended, _mm512_setzero_si512()));
    const std::size_t at = (i - first) * 4;
    const __m256i kept = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at),
                        _mm256_blendv_epi8(bytes, kept, _mm256_set1_epi32(int(0xFF000000u))));
  }
  if (end < first + count)
    blend_cells<FetchAhead>(cells, end, first + count - end, lattice, from + (end - first) * 4,
                            to + (end - first) * 4);
}
#pragma GCC diagnostic pop

}  // namespace

// A row through the LUT, from its bytes, or from the planes of the correction before it.
__attribute__((target("avx2"))) void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row,
                                                   std::size_t width, const Plan& plan) {
  const FixedLattice& lattice = *plan.lattice->fixed;
  const i32 size = i32(plan.lattice->size);
  const bool from_planes = plan.values || plan.correct;
  // The AVX-512 kernels where the processor has them; its blend takes a lattice kept per cell.
  const bool wide = takes_avx512();
  const auto cells_of_row_bytes = wide ? cells_of_bytes_avx512 : cells_of_bytes;
  const bool wide_blend = wide && lattice.per_cell();
  Planes planes;
  Cells cells;
  // From the bytes, cells are taken for longer runs than the planes' chunks: a run's first
  // pixels are blended before their cells' lines could be fetched ahead.
  const std::size_t step = from_planes ? chunk : cells_chunk;
  for (std::size_t start = 0; start < width; start += step) {
    const std::size_t n = std::min(step, width - start);
    const std::uint8_t* pixels = from_row + start * 4;
    std::uint8_t* out = to_row + start * 4;
    const std::size_t whole = n & ~std::size_t{3};
    if (from_planes) {
      planes_of(pixels, n, plan, planes);
      cells_of_planes(planes, n, size, lattice, cells);
      // The four-pixel group of the last pixels is filled up with the lattice's first cell.
      for (std::size_t i = n; i < ((n + 3) & ~std::size_t{3}); ++i) {
        cells.offset[2 * i] = 0;
        std::fill(std::begin(cells.weight[i]), std::end(cells.weight[i]), std::int16_t{0});
      }
    } else {
      cells_of_row_bytes(pixels, whole, size, lattice, cells, 0);
    }
    const bool far_apart = scattered(cells, whole);
    const auto blend = wide_blend ? (far_apart ? blend_cells_avx512<true> : blend_cells_avx512<false>)
                                  : (far_apart ? blend_cells<true> : blend_cells<false>);
    blend(cells, 0, whole, lattice, pixels, out);
    if (whole == n) continue;
    // The last one to three pixels through a copy, as four.
    std::uint8_t tail[16] = {};
    std::memcpy(tail, pixels + whole * 4, (n - whole) * 4);
    if (!from_planes) cells_of_bytes(tail, 4, size, lattice, cells, whole);
    blend_cells<false>(cells, whole, 4, lattice, tail, tail);
    std::memcpy(out + whole * 4, tail, (n - whole) * 4);
  }
}

}  // namespace zelvan::studio::color_kernels
#endif
