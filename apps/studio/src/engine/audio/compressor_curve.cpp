#include "engine/audio/compressor_curve.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/audio/vector_kernel.hpp"

namespace zelvan::studio {
namespace {

// How the loop is kept vectorisable: it has no choice between float values. Bounds are taken
// on the bits as integers (for non-negative floats their order is the order of the values);
// given a float choice, the compiler moves the work of one side into a branch and, since float
// arithmetic may trap, cannot merge it back.

// −120 dB, the level of silence, and the largest finite level.
constexpr std::int32_t floor_bits = std::bit_cast<std::int32_t>(0.000001f);
constexpr std::int32_t ceiling_bits = std::bit_cast<std::int32_t>(std::numeric_limits<float>::max());

// log2 x for a positive, finite x. x = 2^e · m with m in [√½, √2), found on the bits; then
// ln m = 2·atanh(s) with s = (m − 1)/(m + 1), |s| < 0.172, whose series is cut after s⁷
// (truncation below 3·10⁻⁸).
inline float log2_positive(std::int32_t bits) {
  constexpr std::int32_t sqrt_half_bits = 0x3f3504f3;
  const std::int32_t offset = bits - sqrt_half_bits;
  const float e = float(offset >> 23);
  const float m = std::bit_cast<float>((offset & 0x007fffff) + sqrt_half_bits);
  const float s = (m - 1.0f) / (m + 1.0f);
  const float s2 = s * s;
  const float series = 1.0f + s2 * (1.0f / 3 + s2 * (1.0f / 5 + s2 * (1.0f / 7)));
  return e + (2.0f * std::numbers::log2e_v<float>) * s * series;
}

// 2^y for y in [−300, 0]: 2^n, n = round(y), on the exponent bits (0 below 2⁻¹²⁶) times 2^f,
// f = y − n, |f| ≤ ½, from the Taylor series of e^(f·ln 2) cut after the 6th power
// (truncation below 1.3·10⁻⁷), summed in pairs of terms so that fewer steps wait on each other.
inline float exp2_nonpositive(float y) {
  constexpr float round_magic = 12582912.0f;  // 1.5 · 2²³: adding it rounds to an integer
  const float n = (y + round_magic) - round_magic;
  const float t = (y - n) * std::numbers::ln2_v<float>;
  const float t2 = t * t;
  const float p = (1.0f + t) + t2 * ((1.0f / 2 + t * (1.0f / 6)) + t2 * ((1.0f / 24 + t * (1.0f / 120)) + t2 * (1.0f / 720)));
  const float scale = std::bit_cast<float>(std::max(std::int32_t(n) + 127, 0) << 23);
  return p * scale;
}

}  // namespace

// The threshold is held within ±150 octaves (±903 dB), and a NaN slope counts as no reduction,
// so that every intermediate value of the loop stays in a known range.
CompressorCurve::CompressorCurve(float threshold_db, float ratio)
    : threshold_log2_(std::clamp(float(double(threshold_db) * std::numbers::ln10 / std::numbers::ln2 / 20.0),
                                 -150.0f, 150.0f)),
      slope_(1.0f - 1.0f / std::max(ratio, 1.0f)) {
  if (!(slope_ >= 0.0f)) slope_ = 0.0f;
}

namespace {

ZELVAN_AUDIO_KERNEL void curve_gains(float threshold_log2, float slope, const float* envelopes, float* gains,
                                     std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const float env = envelopes[i];
    // Envelopes are never negative; a NaN one lands anywhere here and is caught below.
    const std::int32_t level = std::min(std::max(std::bit_cast<std::int32_t>(env), floor_bits), ceiling_bits);
    const float over = log2_positive(level) - threshold_log2;
    // Only a level over the threshold is reduced: a negative `over` becomes +0 on its sign bit,
    // and so does the whole of it when the envelope is NaN, as the rule's comparison gives 1 then.
    const std::int32_t kept = -std::int32_t(env == env);
    const float reduced_by = std::bit_cast<float>(std::max(std::bit_cast<std::int32_t>(over), 0) & kept);
    // 2^(−0) is exactly 1.
    gains[i] = exp2_nonpositive(-slope * reduced_by);
  }
}

}  // namespace

void CompressorCurve::gains(std::span<const float> envelopes, std::span<float> gains) const {
  curve_gains(threshold_log2_, slope_, envelopes.data(), gains.data(), std::min(envelopes.size(), gains.size()));
}

}  // namespace zelvan::studio
