#include "engine/effects/color.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// Correction alone goes from bytes to bytes in one pass (`Grade`, or per-channel tables at
// saturation 1). With a LUT the path works on a row in chunks of three float planes (red,
// green, blue), each stage a plain loop over the chunk, so that the compiler vectorises it;
// with AVX2 the LUT itself is looked up in 16-bit fixed point, from the bytes or the planes,
// and with AVX-512 eight pixels at a time where the lattice is kept per cell.
namespace color_kernels {

using u32 = std::uint32_t;
using i32 = std::int32_t;

constexpr float luma_r = 0.2126f, luma_g = 0.7152f, luma_b = 0.0722f;
constexpr std::size_t chunk = 256;  // pixels; the planes stay in the first-level cache

// c^exponent for c in [0, 1] as straight lines between points spaced evenly in the float's
// bits: the bin of a value is its exponent and its leading mantissa bits, so the bins are
// narrow near 0, where the power is steep, and each covers the same fraction of its value.
// A value's line is found by shifting its bits, with no logarithm, and the lines are built
// per exponent (`power_table`) for an error far below half a byte.
struct PowerTable {
  int shift;                 // bits dropped from a value's bits to give its bin
  i32 first;                 // the shifted bits of the first bin; lower values share the first bin
  i32 last;                  // the bin of 1.0
  std::vector<float> lines;  // per bin: offset, slope
};

[[gnu::always_inline]] inline i32 power_bin(float c, const PowerTable& table) {
  i32 bin = (std::bit_cast<i32>(c) >> table.shift) - table.first;
  bin = bin < table.last ? bin : table.last;
  return bin > 0 ? bin : 0;
}

[[gnu::always_inline]] inline float power_by_table(float c, const PowerTable& table) {
  const float* line = table.lines.data() + 2 * power_bin(c, table);
  return line[0] + line[1] * c;
}

void power_plane(float* c, std::size_t n, const PowerTable& table) {
  for (std::size_t i = 0; i < n; ++i) c[i] = power_by_table(c[i], table);
}

// c^exponent for c in [0, 1] as c = m · 2^−j, m in [1, 2): a factor per binade j, 2^(−j · exponent),
// times one polynomial of m for m^exponent. All of it in vector registers, with no table to
// read per value, for the exponents where 31 binades reach below a sixteenth of a byte and the
// polynomial errs by at most a hundredth of a byte (`binade_power`: gammas from 0.25 to 2.5).
// The factor is the product of one for j mod 4 and one for j / 4, each picked from a single
// register by the float's exponent E = 127 − j: two picks instead of a choice among four
// registers of eight.
struct BinadePower {
  static constexpr int degree = 4;
  // 2^(−b · exponent) times the scale of the result for E mod 4 (b = j mod 4 = 3 − E mod 4),
  // twice, and 2^(−4a · exponent) for (E / 4) mod 8 (a = j / 4 = 7 − (E / 4) mod 8, j below 32).
  alignas(32) float low_factors[8];
  alignas(32) float high_factors[8];
  float coefficients[degree + 1];  // of m^0, m^1, …
};

#if defined(__x86_64__)
// The lines (offset and slope, one 64-bit element each) of two bins, given as the two halves
// of a 64-bit element.
[[gnu::always_inline]] inline __m128d two_lines(const double* lines, std::uint64_t bins) {
  return _mm_loadh_pd(_mm_load_sd(lines + std::uint32_t(bins)), lines + (bins >> 32));
}

// `power_by_table` for eight values. The lines are fetched by scalar loads in pairs, their bins
// taken out of the vector two at a time, which on current processors beats a gather, and storing
// the bins to read them back: the values' bins are ordered 0, 1, 4, 5 | 2, 3, 6, 7 for the two
// vectors of lines, which the in-lane shuffles that split offsets from slopes put back in order.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 power_lanes(__m256 v,
                                                                                 const PowerTable& table) {
  __m256i bin = _mm256_sub_epi32(_mm256_srl_epi32(_mm256_castps_si256(v), _mm_cvtsi32_si128(table.shift)),
                                 _mm256_set1_epi32(table.first));
  bin = _mm256_max_epi32(_mm256_min_epi32(bin, _mm256_set1_epi32(table.last)), _mm256_setzero_si256());
  const auto* lines = reinterpret_cast<const double*>(table.lines.data());
  const __m128i first_bins = _mm256_castsi256_si128(bin), last_bins = _mm256_extracti128_si256(bin, 1);
  const __m128d lines01 = two_lines(lines, std::uint64_t(_mm_cvtsi128_si64(first_bins)));
  const __m128d lines23 = two_lines(lines, std::uint64_t(_mm_extract_epi64(first_bins, 1)));
  const __m128d lines45 = two_lines(lines, std::uint64_t(_mm_cvtsi128_si64(last_bins)));
  const __m128d lines67 = two_lines(lines, std::uint64_t(_mm_extract_epi64(last_bins, 1)));
  const __m256 low = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(lines01), lines45, 1));
  const __m256 high = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(lines23), lines67, 1));
  const __m256 offset = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
  const __m256 slope = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  return _mm256_add_ps(offset, _mm256_mul_ps(slope, v));
}

__attribute__((target("avx2"))) void power_plane_avx2(float* c, std::size_t n, const PowerTable& table) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_ps(c + i, power_lanes(_mm256_loadu_ps(c + i), table));
  power_plane(c + i, n - i, table);
}
#endif

using PowerPlane = void (*)(float*, std::size_t, const PowerTable&);

PowerPlane power_plane_for_this_processor() {
#if defined(__x86_64__)
  if (takes_avx2()) return power_plane_avx2;
#endif
  return power_plane;
}

// Each channel's value by byte, after the whole correction where that is per channel.
using ChannelValues = std::array<std::array<float, 256>, 3>;

struct Plan {
  std::array<float, 3> scale;  // gain / 255, or 1 / 255 without correction
  const ChannelValues* values;  // when set, gives the planes, corrected: no scale, no `correct`
  bool correct;
  float saturation;
  float contrast;
  float brightness;
  const PowerTable* power;  // none for an exponent (1 / gamma) of exactly 1
  const LutLattice* lattice;
};

struct Planes {
  float c[3][chunk];
};

[[gnu::always_inline]] inline float unit(float c) {
  c = c > 0.0f ? c : 0.0f;  // NaN goes to 0
  return c < 1.0f ? c : 1.0f;
}

[[gnu::always_inline]] inline u32 load_pixel(const std::uint8_t* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

[[gnu::always_inline]] inline void unpack(const std::uint8_t* row, std::size_t n, const Plan& plan,
                                          Planes& planes) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(row + i * 4);
    for (int k = 0; k < 3; ++k) planes.c[k][i] = float((p >> (8 * k)) & 0xFF) * plan.scale[k];
  }
}

[[gnu::always_inline]] inline void look_up_values(const std::uint8_t* row, std::size_t n,
                                                  const ChannelValues& values, Planes& planes) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(row + i * 4);
    for (int k = 0; k < 3; ++k) planes.c[k][i] = values[k][(p >> (8 * k)) & 0xFF];
  }
}

// Saturation about the luma, contrast about mid-grey, brightness, clamp, gamma.
[[gnu::always_inline]] inline void correct(std::size_t n, const Plan& plan, Planes& planes) {
  float* __restrict r = planes.c[0];
  float* __restrict g = planes.c[1];
  float* __restrict b = planes.c[2];
  for (std::size_t i = 0; i < n; ++i) {
    const float luma = luma_r * r[i] + luma_g * g[i] + luma_b * b[i];
    r[i] = unit(((r[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
    g[i] = unit(((g[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
    b[i] = unit(((b[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
  }
  if (!plan.power) return;
  static const PowerPlane power = power_plane_for_this_processor();
  for (int k = 0; k < 3; ++k) power(planes.c[k], n, *plan.power);
}

using f32x8 = float __attribute__((vector_size(32)));
using f32x4 = float __attribute__((vector_size(16)));

// Passes the vector by reference: returning it would change the calling convention between
// the AVX2 and the default build.
[[gnu::always_inline]] inline void add_weighted(f32x8& sum, const float* p, float weight) {
  f32x8 v;
  std::memcpy(&v, p, sizeof v);
  sum += v * weight;
}

// Trilinear lookup: first, as a vector loop, the lattice cell of each pixel and the weights of
// its corners; then per pixel the four pairs of neighbouring points along red, each pair one
// 8-float vector, weighted along green and blue, and the pair's halves mixed along red.
[[gnu::always_inline]] inline void look_up(std::size_t n, const LutLattice& lattice, Planes& planes) {
  const i32 size = i32(lattice.size);
  const float last = float(size - 1);
  i32 base[chunk];
  float weight[4][chunk];  // of the corners (g, b), (g + 1, b), (g, b + 1), (g + 1, b + 1)
  for (std::size_t i = 0; i < n; ++i) {
    i32 cell[3];
    float d[3];
    for (int k = 0; k < 3; ++k) {
      const float f = unit(planes.c[k][i]) * last;
      const i32 whole = i32(f);
      cell[k] = whole < size - 2 ? whole : size - 2;
      d[k] = f - float(cell[k]);
    }
    base[i] = ((cell[2] * size + cell[1]) * size + cell[0]) * 4;
    planes.c[0][i] = d[0];
    weight[0][i] = (1 - d[1]) * (1 - d[2]);
    weight[1][i] = d[1] * (1 - d[2]);
    weight[2][i] = (1 - d[1]) * d[2];
    weight[3][i] = d[1] * d[2];
  }
  const std::size_t step_g = std::size_t(size) * 4, step_b = step_g * std::size_t(size);
  const float* points = lattice.points.data();
  float blended[chunk][4];
  for (std::size_t i = 0; i < n; ++i) {
    const float* p = points + base[i];
    f32x8 sum = {};
    add_weighted(sum, p, weight[0][i]);
    add_weighted(sum, p + step_g, weight[1][i]);
    add_weighted(sum, p + step_b, weight[2][i]);
    add_weighted(sum, p + step_b + step_g, weight[3][i]);
    const float dr = planes.c[0][i];
    const f32x4 mixed = __builtin_shufflevector(sum, sum, 0, 1, 2, 3) * (1 - dr) +
                        __builtin_shufflevector(sum, sum, 4, 5, 6, 7) * dr;
    std::memcpy(blended[i], &mixed, sizeof mixed);
  }
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) planes.c[k][i] = blended[i][k];
}

#if defined(__x86_64__)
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
      if (plan.values) {
        look_up_values(pixels, n, *plan.values, planes);
      } else {
        unpack(pixels, n, plan, planes);
        correct(n, plan, planes);
      }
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
#endif

// Rounds to bytes, half up; alpha is kept.
[[gnu::always_inline]] inline void pack(const Planes& planes, std::size_t n, const std::uint8_t* from,
                                        std::uint8_t* row) {
  for (std::size_t i = 0; i < n; ++i) {
    u32 p = load_pixel(from + i * 4) & 0xFF000000u;
    for (int k = 0; k < 3; ++k) p |= u32(i32(unit(planes.c[k][i]) * 255.0f + 0.5f)) << (8 * k);
    std::memcpy(row + i * 4, &p, 4);
  }
}

[[gnu::always_inline]] inline void color_pixels(const std::uint8_t* from, std::uint8_t* to, std::size_t width,
                                                const Plan& plan) {
  Planes planes;
  for (std::size_t start = 0; start < width; start += chunk) {
    const std::size_t n = std::min(chunk, width - start);
    const std::uint8_t* pixels = from + start * 4;
    if (plan.values) {
      look_up_values(pixels, n, *plan.values, planes);
    } else {
      unpack(pixels, n, plan, planes);
      if (plan.correct) correct(n, plan, planes);
    }
    if (plan.lattice) look_up(n, *plan.lattice, planes);
    pack(planes, n, pixels, to + start * 4);
  }
}

// In place and from one picture into another, each with pointers the compiler may take as
// unaliased, so that both vectorise.
ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(color_row_in_place,
                                  (std::uint8_t* __restrict row, std::size_t width, const Plan& plan),
                                  color_pixels(row, row, width, plan))
ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(color_row_into,
                                  (const std::uint8_t* __restrict from, std::uint8_t* __restrict to,
                                   std::size_t width, const Plan& plan),
                                  color_pixels(from, to, width, plan))

void color_row(const std::uint8_t* from, std::uint8_t* to, std::size_t width, const Plan& plan) {
  if (from == to)
    color_row_in_place.widest()(to, width, plan);
  else
    color_row_into.widest()(from, to, width, plan);
}

using ColorRow = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t, const Plan&);

// The fixed-point lookup where the processor has AVX2 and the lattice a fixed-point form.
ColorRow color_row_for(const Plan& plan) {
#if defined(__x86_64__)
  if (takes_avx2() && plan.lattice && plan.lattice->fixed) return fixed_lut_row;
#endif
  return color_row;
}

// One table per channel, holding the result byte already in its place in the pixel word.
using ChannelTables = std::array<std::array<u32, 256>, 3>;

[[gnu::always_inline]] inline void table_pixels(const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                                const ChannelTables& tables) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 p = load_pixel(from + i * 4);
    const u32 out =
        tables[0][p & 0xFF] | tables[1][(p >> 8) & 0xFF] | tables[2][(p >> 16) & 0xFF] | (p & 0xFF000000u);
    std::memcpy(row + i * 4, &out, 4);
  }
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(table_row,
                                  (const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                   const ChannelTables& tables),
                                  table_pixels(from, row, width, tables))

// Colour correction alone, at a saturation other than 1, in one pass from bytes to bytes. The
// steps before the clamp are one linear map, c = byte · own + luma' · luma_weight + offset, with
// luma' the BT.709 sum of the bytes and all scales folded into the factors; the power's lines
// are scaled to bytes, with the rounding's half, so a truncation gives the byte.
struct Grade {
  float luma[3];  // BT.709 weight · gain / 255
  float own[3];   // gain / 255 · saturation · contrast
  float luma_weight;  // (1 − saturation) · contrast
  float offset;       // 0.5 − 0.5 · contrast + brightness
  const BinadePower* binades;  // to bytes, where the exponent has that form, for the vector forms
  const PowerTable* power;     // the same, where it has not
};

[[gnu::always_inline]] inline u32 grade_pixel(u32 p, const Grade& grade) {
  const float c[3] = {float(i32(p & 0xFF)), float(i32((p >> 8) & 0xFF)), float(i32((p >> 16) & 0xFF))};
  const float common = (c[0] * grade.luma[0] + c[1] * grade.luma[1] + c[2] * grade.luma[2]) * grade.luma_weight + grade.offset;
  u32 out = p & 0xFF000000u;
  for (int k = 0; k < 3; ++k)
    out |= u32(i32(power_by_table(unit(c[k] * grade.own[k] + common), *grade.power))) << (8 * k);
  return out;
}

void grade_row(const std::uint8_t* from, std::uint8_t* row, std::size_t width, const Grade& grade) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 out = grade_pixel(load_pixel(from + i * 4), grade);
    std::memcpy(row + i * 4, &out, 4);
  }
}

#if defined(__x86_64__)
// The power of `grade_pixel` on eight values: by the lines, as it is.
struct LinePowerLanes {
  static constexpr float lowest = 0.0f;  // of the values it is given
  static constexpr bool fused = false;
  const PowerTable& table;
  [[gnu::always_inline]] __attribute__((target("avx2"))) __m256 operator()(__m256 v) const {
    return power_lanes(v, table);
  }
};

// By binades (`BinadePower`): the binade's two factors each picked from one register, the
// polynomial by Horner's rule with fused multiply-adds. Values are raised to 2^−31 at least, so
// that every binade is below 32 with no clamp; the power of that least value is below a
// sixteenth of a byte, as the power of anything below it.
struct BinadePowerLanes {
  static constexpr float lowest = 0x1p-31f;
  static constexpr bool fused = true;
  __m256 low_factors;
  __m256 high_factors;
  __m256 coefficients[BinadePower::degree + 1];
  __attribute__((target("avx2,fma"))) explicit BinadePowerLanes(const BinadePower& power) {
    low_factors = _mm256_load_ps(power.low_factors);
    high_factors = _mm256_load_ps(power.high_factors);
    for (int k = 0; k <= BinadePower::degree; ++k) coefficients[k] = _mm256_set1_ps(power.coefficients[k]);
  }
  [[gnu::always_inline]] __attribute__((target("avx2,fma"))) __m256 operator()(__m256 v) const {
    const __m256i bits = _mm256_castps_si256(v);
    const __m256 mantissa = _mm256_castsi256_ps(_mm256_or_si256(
        _mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)), _mm256_set1_epi32(0x3F800000)));
    // The picks read the exponent's two low bits, and the three above them.
    const __m256 factor = _mm256_mul_ps(_mm256_permutevar_ps(low_factors, _mm256_srli_epi32(bits, 23)),
                                        _mm256_permutevar8x32_ps(high_factors, _mm256_srli_epi32(bits, 25)));
    __m256 p = coefficients[BinadePower::degree];
    for (int k = BinadePower::degree - 1; k >= 0; --k) p = _mm256_fmadd_ps(p, mantissa, coefficients[k]);
    return _mm256_fmadd_ps(factor, p, _mm256_set1_ps(0.5f));
  }
};

// `grade_pixel` on eight pixels. Next to the lines, which finish rows by `grade_pixel`, the steps
// before the power are its operations in its order, contracting nothing (-ffp-contract=off);
// next to the binades, which have no scalar form to agree with, they are fused.
template <typename PowerLanes>
[[gnu::always_inline]] __attribute__((target("avx2,fma"))) inline __m256i grade_lanes(
    __m256i p, const Grade& grade, const PowerLanes& power) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256 lowest = _mm256_set1_ps(PowerLanes::lowest), one = _mm256_set1_ps(1.0f);
  __m256 c[3];
  for (int k = 0; k < 3; ++k) c[k] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8 * k), byte));
  __m256 common;
  if constexpr (PowerLanes::fused) {
    common = _mm256_set1_ps(grade.offset);
    for (int k = 0; k < 3; ++k)
      common = _mm256_fmadd_ps(c[k], _mm256_set1_ps(grade.luma[k] * grade.luma_weight), common);
  } else {
    common = _mm256_add_ps(_mm256_mul_ps(c[0], _mm256_set1_ps(grade.luma[0])),
                           _mm256_mul_ps(c[1], _mm256_set1_ps(grade.luma[1])));
    common = _mm256_add_ps(common, _mm256_mul_ps(c[2], _mm256_set1_ps(grade.luma[2])));
    common =
        _mm256_add_ps(_mm256_mul_ps(common, _mm256_set1_ps(grade.luma_weight)), _mm256_set1_ps(grade.offset));
  }
  __m256i out = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), p);
  for (int k = 0; k < 3; ++k) {
    const __m256 own = _mm256_set1_ps(grade.own[k]);
    __m256 v = PowerLanes::fused ? _mm256_fmadd_ps(c[k], own, common)
                                 : _mm256_add_ps(_mm256_mul_ps(c[k], own), common);
    v = _mm256_min_ps(_mm256_max_ps(v, lowest), one);  // NaN goes to the lowest, as in `unit`
    const __m256i value = _mm256_cvttps_epi32(power(v));
    out = _mm256_or_si256(out, _mm256_slli_epi32(value, 8 * k));
  }
  return out;
}

__attribute__((target("avx2,fma"))) void grade_row_avx2(const std::uint8_t* from, std::uint8_t* row,
                                                        std::size_t width, const Grade& grade) {
  const LinePowerLanes power{*grade.power};
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i * 4), grade_lanes(p, grade, power));
  }
  grade_row(from + i * 4, row + i * 4, width - i, grade);
}

// The scalar form of the binade power would need a fused multiply-add in software, so the last
// one to seven pixels go through a copy, as eight.
__attribute__((target("avx2,fma"))) void grade_row_binades(const std::uint8_t* from, std::uint8_t* row,
                                                           std::size_t width, const Grade& grade) {
  const BinadePowerLanes power(*grade.binades);
  const Grade local = grade;  // which the rows' stores cannot change, so its factors stay in registers
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i * 4), grade_lanes(p, local, power));
  }
  if (i == width) return;
  alignas(32) std::uint8_t tail[32] = {};
  std::memcpy(tail, from + i * 4, (width - i) * 4);
  _mm256_store_si256(reinterpret_cast<__m256i*>(tail),
                     grade_lanes(_mm256_load_si256(reinterpret_cast<const __m256i*>(tail)), local, power));
  std::memcpy(row + i * 4, tail, (width - i) * 4);
}
#endif

using GradeRow = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t, const Grade&);

GradeRow grade_row_for(const Grade& grade) {
#if defined(__x86_64__)
  if (grade.binades) return grade_row_binades;
  if (takes_avx2_fma()) return grade_row_avx2;
#endif
  return grade_row;
}

}  // namespace color_kernels

namespace {

constexpr float min_gamma = 0.05f;

// `work` on each row of `source` and the same row of `frame`.
template <typename RowWork>
void for_each_row(const picture::Frame& source, picture::Frame& frame, const RowWork& work) {
  const std::size_t stride = std::size_t{frame.width} * 4;
  parallel_rows(frame.height, stride, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y)
      work(source.data.data() + y * stride, frame.data.data() + y * stride);
  });
}

// The whole correction of one channel value at saturation 1, written out as the rule says.
float corrected_value(int value, int channel, const ColorCorrection& correction) {
  float c = float(value) / 255.0f * correction.gain[channel];
  c = clamp_or_low((c - 0.5f) * correction.contrast + 0.5f + correction.brightness, 0.0f, 1.0f);
  return std::pow(c, 1.0f / nan_max(correction.gamma, min_gamma));
}

// The power's lines (see `PowerTable`): enough leading mantissa bits per bin that a line errs
// by at most a hundredth of a byte (over a bin of relative width h a line errs by up to
// e·|e − 1|·h²/8 of the value), and enough exponents below 1 that the power of anything below
// them is under a sixteenth of a byte, but no lower than 2^-100, where the steepest line still
// has a finite slope; the first bin runs from 0 itself. The lines give c^exponent · scale + bias.
color_kernels::PowerTable power_table(float exponent, float scale, float bias) {
  const double e = exponent;
  int mantissa_bits = 2;
  while (mantissa_bits < 12 && e * std::abs(e - 1) / 8 * 255 / std::ldexp(1.0, 2 * mantissa_bits) > 0.01)
    ++mantissa_bits;
  constexpr int max_exponents = 100;
  const int exponents = e * max_exponents > 12 ? std::max(int(std::ceil(12 / e)), 1) : max_exponents;
  color_kernels::PowerTable table{.shift = 23 - mantissa_bits,
                                  .first = (127 - exponents) << mantissa_bits,
                                  .last = exponents << mantissa_bits,
                                  .lines = {}};
  table.lines.resize(2 * std::size_t(table.last + 1));
  const auto start = [&](std::int32_t bin) {
    return bin == 0 ? 0.0 : double(std::bit_cast<float>((table.first + bin) << table.shift));
  };
  for (std::int32_t bin = 0; bin < table.last; ++bin) {
    const double c0 = start(bin), c1 = start(bin + 1);
    const double p0 = std::pow(c0, e), p1 = std::pow(c1, e);
    const double slope = (p1 - p0) / (c1 - c0);
    table.lines[2 * bin] = float((p0 - slope * c0) * scale + bias);
    table.lines[2 * bin + 1] = float(slope * scale);
  }
  table.lines[2 * table.last] = scale + bias;  // 1.0 alone has the last bin
  table.lines[2 * table.last + 1] = 0.0f;
  return table;
}

// The binade form (see `BinadePower`) of c^exponent · scale + 0.5, where it holds: 31 binades
// reach below a sixteenth of a byte when 30 · exponent ≥ 12, and the polynomial through
// m^exponent at Chebyshev points of [1, 2], checked on a fine grid with the arithmetic the
// lanes use, errs by at most a hundredth of a byte.
std::optional<color_kernels::BinadePower> binade_power(float exponent, float scale) {
  using color_kernels::BinadePower;
  const double e = exponent;
  if (!(30 * e >= 12)) return std::nullopt;
  BinadePower power{};
  for (int r = 0; r < 8; ++r) power.low_factors[r] = float(scale * std::exp2(-(3 - r % 4) * e));
  for (int t = 0; t < 8; ++t) power.high_factors[t] = float(std::exp2(-4 * (7 - t) * e));
  // The interpolating polynomial by Gaussian elimination on its Vandermonde system.
  constexpr int n = BinadePower::degree + 1;
  long double system[n][n + 1];
  for (int i = 0; i < n; ++i) {
    const long double m = 1.5L + 0.5L * std::cos(static_cast<long double>(2 * i + 1) *
                                                 std::numbers::pi_v<long double> / (2 * n));
    long double term = 1;
    for (int k = 0; k < n; ++k, term *= m) system[i][k] = term;
    system[i][n] = std::pow(m, static_cast<long double>(e));
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row)
      if (std::abs(system[row][col]) > std::abs(system[pivot][col])) pivot = row;
    std::swap(system[col], system[pivot]);
    for (int row = 0; row < n; ++row) {
      if (row == col) continue;
      const long double factor = system[row][col] / system[col][col];
      for (int k = col; k <= n; ++k) system[row][k] -= factor * system[col][k];
    }
  }
  for (int k = 0; k < n; ++k) power.coefficients[k] = float(system[k][n] / system[k][k]);
  constexpr int checked = 4096;
  for (int i = 0; i < checked; ++i) {
    const float m = 1.0f + float(i) / checked;
    float p = power.coefficients[n - 1];
    for (int k = n - 2; k >= 0; --k) p = std::fma(p, m, power.coefficients[k]);
    const double exact = std::pow(double(m), e);
    if (std::abs(double(p) - exact) / exact * scale > 0.01) return std::nullopt;
  }
  return power;
}

// The last few values that `make` gave for a key on this thread: a show keeps its gammas from
// tick to tick. Each call site has its own.
template <typename Key, typename Make>
const auto& cached(const Key& key, const Make& make) {
  struct Entry {
    Key key;
    decltype(make()) value;
  };
  constexpr std::size_t kept = 8;
  thread_local std::vector<Entry> entries;
  thread_local std::size_t next = 0;  // the entry replaced next, once all are used
  for (const Entry& entry : entries)
    if (entry.key == key) return entry.value;
  Entry made{key, make()};
  if (entries.size() < kept) return entries.emplace_back(std::move(made)).value;
  Entry& replaced = entries[next];
  next = (next + 1) % kept;
  replaced = std::move(made);
  return replaced.value;
}

const color_kernels::PowerTable& cached_power_table(float exponent, float scale, float bias) {
  return cached(std::array{exponent, scale, bias}, [&] { return power_table(exponent, scale, bias); });
}

const color_kernels::BinadePower* cached_binade_power(float exponent, float scale) {
  const auto& power = cached(std::array{exponent, scale}, [&] { return binade_power(exponent, scale); });
  return power ? &*power : nullptr;
}

}  // namespace

void color(picture::Frame& frame, const ColorCorrection& correction, const LutLattice* lut) {
  color(frame, frame, correction, lut);
}

void color(const picture::Frame& source, picture::Frame& frame, const ColorCorrection& correction,
           const LutLattice* lut) {
  const bool correct = correction.enabled;
  if (!correct && !lut) {
    if (&source != &frame) std::copy(source.data.begin(), source.data.end(), frame.data.begin());
    return;
  }
  const std::size_t width = frame.width;

  // At saturation 1 the luma drops out and the whole correction is per channel: each
  // channel's byte alone gives its result, or the LUT's input, so no pixel computes a power.
  const bool per_channel = correct && correction.saturation == 1.0f;
  if (per_channel && !lut) {
    color_kernels::ChannelTables tables;
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) {
        const float value = clamp_or_low(corrected_value(v, c, correction), 0.0f, 1.0f);
        tables[c][v] = std::uint32_t(value * 255.0f + 0.5f) << (8 * c);
      }
    const auto table_row = color_kernels::table_row.widest();
    for_each_row(source, frame,
                 [&](const std::uint8_t* from, std::uint8_t* to) { table_row(from, to, width, tables); });
    return;
  }
  const float exponent = 1.0f / nan_max(correction.gamma, min_gamma);
  if (correct && !per_channel && !lut) {
    color_kernels::Grade grade{};
    const double saturation = correction.saturation, contrast = correction.contrast;
    const double luma[3] = {color_kernels::luma_r, color_kernels::luma_g, color_kernels::luma_b};
    for (int c = 0; c < 3; ++c) {
      const double per_byte = double(correction.gain[c]) / 255.0;
      grade.luma[c] = float(luma[c] * per_byte);
      grade.own[c] = float(per_byte * saturation * contrast);
    }
    grade.luma_weight = float((1.0 - saturation) * contrast);
    grade.offset = float(0.5 - 0.5 * contrast + double(correction.brightness));
    grade.binades = takes_avx2_fma() ? cached_binade_power(exponent, 255.0f) : nullptr;
    grade.power = grade.binades ? nullptr : &cached_power_table(exponent, 255.0f, 0.5f);
    const color_kernels::GradeRow grade_row = color_kernels::grade_row_for(grade);
    for_each_row(source, frame,
                 [&](const std::uint8_t* from, std::uint8_t* to) { grade_row(from, to, width, grade); });
    return;
  }
  color_kernels::ChannelValues values;
  if (per_channel)
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) values[c][v] = corrected_value(v, c, correction);

  color_kernels::Plan plan{};
  for (int c = 0; c < 3; ++c) plan.scale[c] = (correct ? correction.gain[c] : 1.0f) / 255.0f;
  plan.values = per_channel ? &values : nullptr;
  plan.correct = correct;
  plan.saturation = correction.saturation;
  plan.contrast = correction.contrast;
  plan.brightness = correction.brightness;
  plan.power = correct && exponent != 1.0f ? &cached_power_table(exponent, 1.0f, 0.0f) : nullptr;
  plan.lattice = lut;
  const color_kernels::ColorRow row_work = color_kernels::color_row_for(plan);
  for_each_row(source, frame,
               [&](const std::uint8_t* from, std::uint8_t* to) { row_work(from, to, width, plan); });
}

}  // namespace zelvan::studio
