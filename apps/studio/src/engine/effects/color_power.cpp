#include "engine/effects/color_power.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

[[gnu::always_inline]] inline void power_plane_body(float* c, std::size_t n, const PowerTable& table) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    f32x8 v;
    std::memcpy(&v, c + i, sizeof v);
    power_lanes(v, table);
    std::memcpy(c + i, &v, sizeof v);
  }
  for (; i < n; ++i) c[i] = power_by_table(c[i], table);
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(power_plane, (float* c, std::size_t n, const PowerTable& table),
                                  power_plane_body(c, n, table))

// The power's lines (see `PowerTable`): enough leading mantissa bits per bin that a line errs
// by at most a hundredth of a byte (over a bin of relative width h a line errs by up to
// e·|e − 1|·h²/8 of the value), and enough exponents below 1 that the power of anything below
// them is under a sixteenth of a byte, but no lower than 2^-100, where the steepest line still
// has a finite slope; the first bin runs from 0 itself. The lines give c^exponent · scale + bias.
PowerTable power_table(float exponent, float scale, float bias) {
  const double e = exponent;
  int mantissa_bits = 2;
  while (mantissa_bits < 12 && e * std::abs(e - 1) / 8 * 255 / std::ldexp(1.0, 2 * mantissa_bits) > 0.01)
    ++mantissa_bits;
  constexpr int max_exponents = 100;
  const int exponents = e * max_exponents > 12 ? std::max(int(std::ceil(12 / e)), 1) : max_exponents;
  PowerTable table{.shift = 23 - mantissa_bits,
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
std::optional<BinadePower> binade_power(float exponent, float scale) {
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

}  // namespace

const PowerTable& cached_power_table(float exponent, float scale, float bias) {
  return cached(std::array{exponent, scale, bias}, [&] { return power_table(exponent, scale, bias); });
}

const BinadePower* cached_binade_power(float exponent, float scale) {
  const auto& power = cached(std::array{exponent, scale}, [&] { return binade_power(exponent, scale); });
  return power ? &*power : nullptr;
}

PowerPlane power_plane_for_this_processor() { return power_plane.widest(); }

}  // namespace zelvan::studio::color_kernels
