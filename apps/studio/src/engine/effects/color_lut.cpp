#include "engine/effects/color_lut.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

// One value's cell and weight: f = value · (size − 1) lies in cell ⌊f⌋ (at most size − 2), and its
// weight is (f − cell) · 32 768, rounded. That lies in [0, 32 768], where adding 2^23 rounds to
// the nearest integer, halves to even, in a form every width's vectors take.
[[gnu::always_inline]] inline void cell_of_value(float c, i32 size, i32& cell, std::int16_t& weight) {
  const float f = unit(c) * float(size - 1);
  const i32 whole = i32(f);
  cell = whole < size - 2 ? whole : size - 2;
  const i32 rounded = i32(((f - float(cell)) * 32768.0f + 0x1p23f) - 0x1p23f);
  weight = std::int16_t(rounded < 32767 ? rounded : 32767);
}

// A byte's cell: f = byte · (size − 1) / 255 lies in cell ⌊f⌋, at most size − 2. ⌊f / 255⌋ by
// additions and shifts, exact for every f below 65 535 (f is at most 255 · 180).
template <typename Int>
[[gnu::always_inline]] inline Int cell_of_byte(Int byte, Int steps, Int last) {
  const auto f = Int(byte * steps);
  const auto sum = Int(f + 1 + (f >> 8));  // below 65 536: narrow lanes suffice
  const auto whole = Int(sum >> 8);
  return whole < last ? whole : last;
}

// The cells of n pixels from their bytes, for the LUT alone: the weights of each byte in 16-bit
// integers, (f − cell) · 32 768 being the remainder r = byte · (size − 1) − cell · 255 times 128.5
// (alpha's is never read); then each pixel's offset in 32-bit ones. Each loop runs over
// consecutive values, so that it vectorises.
[[gnu::always_inline]] inline void cells_of_bytes_body(const std::uint8_t* __restrict pixels, std::size_t n,
                                                       const LutLattice& lattice, Cells& cells) {
  const FixedLattice& fixed = *lattice.fixed;
  const auto steps = std::uint16_t(lattice.size - 1), last = std::uint16_t(lattice.size - 2);
  std::int16_t* __restrict weight = cells.weight;
  for (std::size_t j = 0; j < 4 * n; ++j) {
    const std::uint16_t byte = pixels[j];
    const auto rest = std::uint16_t(byte * steps - cell_of_byte(byte, steps, last) * 255);
    weight[j] = std::int16_t((rest << 7) + (rest >> 1));
  }
  const u32 steps_green = u32(fixed.steps[1]), steps_blue = u32(fixed.steps[2]);
  const int unit_shift = fixed.unit_shift;
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(pixels + i * 4);
    const u32 red = cell_of_byte<u32>(p & 0xFF, steps, last),
              green = cell_of_byte<u32>((p >> 8) & 0xFF, steps, last),
              blue = cell_of_byte<u32>((p >> 16) & 0xFF, steps, last);
    cells.offset[i] = i32((blue * steps_blue + green * steps_green + red) << unit_shift);  // steps[0] is 1
  }
}

ZELVAN_KERNEL_VERSIONS(cells_of_bytes,
                       (const std::uint8_t* pixels, std::size_t n, const LutLattice& lattice, Cells& cells),
                       cells_of_bytes_body(pixels, n, lattice, cells))

// The cells of n pixels from their bytes by each channel's share, for a per-channel correction
// and the LUT.
void cells_of_corrected_bytes(const std::uint8_t* pixels, std::size_t n, const ByteCells& shares,
                              Cells& cells) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(pixels + i * 4);
    const u32 r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    cells.offset[i] = shares.offset[0][r] + shares.offset[1][g] + shares.offset[2][b];
    const std::uint64_t weights = shares.weights[0][r] | shares.weights[1][g] | shares.weights[2][b];
    std::memcpy(cells.weight + 4 * i, &weights, sizeof weights);
  }
}

// The cells of n pixels from the planes of the correction before the LUT, which they are first
// put through.
[[gnu::always_inline]] inline void cells_of_planes_body(const std::uint8_t* pixels, std::size_t n,
                                                        const Plan& plan, Planes& planes, Cells& cells) {
  planes_of(pixels, n, plan, planes);
  const FixedLattice& lattice = *plan.lattice->fixed;
  const i32 size = i32(plan.lattice->size), steps_green = lattice.steps[1], steps_blue = lattice.steps[2];
  const int unit_shift = lattice.unit_shift;
  for (std::size_t i = 0; i < n; ++i) {
    i32 red, green, blue;
    cell_of_value(planes.c[0][i], size, red, cells.weight[4 * i + 0]);
    cell_of_value(planes.c[1][i], size, green, cells.weight[4 * i + 1]);
    cell_of_value(planes.c[2][i], size, blue, cells.weight[4 * i + 2]);
    cells.weight[4 * i + 3] = 0;
    cells.offset[i] = (blue * steps_blue + green * steps_green + red) << unit_shift;  // steps[0] is 1
  }
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(cells_of_planes,
                                  (const std::uint8_t* pixels, std::size_t n, const Plan& plan,
                                   Planes& planes, Cells& cells),
                                  cells_of_planes_body(pixels, n, plan, planes, cells))

// The blends take the cells of pixels first to first + count, count a multiple of 4, into `to`
// with the alpha of `from` (which hold those pixels; they may be the same).
using Blend = void (*)(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                       const std::uint8_t* from, std::uint8_t* to);

// Whether the first `count` pixels of `cells` lie in scattered cells: more than half of 32
// pixels sampled along them lie in another cell than their right neighbour.
bool scattered(const Cells& cells, std::size_t count) {
  constexpr std::size_t samples = 32;
  if (count < 2 * samples) return false;
  std::size_t apart = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t i = k * (count - 1) / samples;
    apart += cells.offset[i] != cells.offset[i + 1];
  }
  return apart > samples / 2;
}

#if defined(__x86_64__)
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
        _mm_prefetch(cell_at + cells.offset[i + fetch_to_second_level + k], _MM_HINT_T1);
    if (FetchAhead && i + fetch_to_first_level < end)
      for (std::size_t k = 0; k < 4; ++k)
        _mm_prefetch(cell_at + cells.offset[i + fetch_to_first_level + k], _MM_HINT_T0);
    const __m256i weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(cells.weight + 4 * i));
    __m256i on_green[2];
    for (int half = 0; half < 2; ++half) {
      const i32 low = cells.offset[i + half], high = cells.offset[i + half + 2];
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
        _mm_prefetch(cell_at + cells.offset[i + fetch_wide_to_first_level + k], _MM_HINT_T0);
    const __m512i weights = _mm512_loadu_si512(cells.weight + 4 * i);
    const __m512i blues = _mm512_permutexvar_epi16(blue_across, weights);
    __m512i on_blue[4];
    for (int g = 0; g < 4; ++g) {
      const __m512i a = _mm512_load_si512(cell_at + cells.offset[(i + std::size_t(pairs[g][0]))]);
      const __m512i b = _mm512_load_si512(cell_at + cells.offset[(i + std::size_t(pairs[g][1]))]);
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
#endif

// The blends of this processor for `lattice`, of cells at hand and of cells fetched ahead. The
// AVX-512 blend takes a lattice kept per cell.
struct Blends {
  Blend near;
  Blend far;
};
Blends blends_for(const FixedLattice& lattice) {
#if defined(__x86_64__)
  if (takes_avx512() && lattice.per_cell()) return {blend_cells_avx512<false>, blend_cells_avx512<true>};
  if (takes_avx2()) return {blend_cells<false>, blend_cells<true>};
#endif
  (void)lattice;
  return {blend_one_by_one, blend_one_by_one};
}

}  // namespace

ByteCells byte_cells(const LutLattice& lattice, const ChannelValues& values) {
  const FixedLattice& fixed = *lattice.fixed;
  const i32 size = i32(lattice.size);
  ByteCells shares;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t v = 0; v < 256; ++v) {
      i32 cell;
      std::int16_t weight;
      cell_of_value(values[k][v], size, cell, weight);
      shares.offset[k][v] = (cell * fixed.steps[k]) << fixed.unit_shift;
      shares.weights[k][v] = std::uint64_t(std::uint16_t(weight)) << (16 * k);
    }
  return shares;
}

void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan) {
  const FixedLattice& lattice = *plan.lattice->fixed;
  const Blends blends = blends_for(lattice);
  const auto bytes_to_cells = cells_of_bytes.widest();
  const auto planes_to_cells = cells_of_planes.widest();
  const bool from_bytes = plan.cells || !plan.correct;
  Planes planes;
  Cells cells;
  // From the bytes, cells are taken for longer runs than the planes' chunks: a run's first
  // pixels are blended before their cells' lines could be fetched ahead.
  const std::size_t step = from_bytes ? cells_chunk : chunk;
  for (std::size_t start = 0; start < width; start += step) {
    const std::size_t n = std::min(step, width - start);
    const std::uint8_t* pixels = from_row + start * 4;
    std::uint8_t* out = to_row + start * 4;
    if (plan.cells)
      cells_of_corrected_bytes(pixels, n, *plan.cells, cells);
    else if (!plan.correct)
      bytes_to_cells(pixels, n, *plan.lattice, cells);
    else
      planes_to_cells(pixels, n, plan, planes, cells);
    // The four-pixel group of the last pixels is filled up with the lattice's first cell.
    const std::size_t whole = n & ~std::size_t{3};
    for (std::size_t i = n; i < ((n + 3) & ~std::size_t{3}); ++i) {
      cells.offset[i] = 0;
      std::fill_n(cells.weight + 4 * i, 4, std::int16_t{0});
    }
    const Blend blend = scattered(cells, whole) ? blends.far : blends.near;
    blend(cells, 0, whole, lattice, pixels, out);
    if (whole == n) continue;
    // The last one to three pixels through a copy, as four.
    std::uint8_t tail[16] = {};
    std::memcpy(tail, pixels + whole * 4, (n - whole) * 4);
    blend(cells, whole, 4, lattice, tail, tail);
    std::memcpy(out + whole * 4, tail, (n - whole) * 4);
  }
}

}  // namespace zelvan::studio::color_kernels
