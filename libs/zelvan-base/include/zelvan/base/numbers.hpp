#pragma once
// Number rules shared by every pixel and record operation: rounding halves away from zero,
// float-to-integer casts that saturate (NaN gives 0), NaN-ignoring min/max and checked sizes.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace zelvan {

// Converts a float to an integer type, saturating at the type's bounds; NaN gives 0.
// Truncates toward zero like a plain cast would.
template <typename Int, typename Float>
constexpr Int saturating_cast(Float value) noexcept {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  if (value != value) return 0;
  // The bounds as Float may round up (INT64_MAX as float is 2^63), so compare with >=.
  constexpr Float hi = static_cast<Float>(std::numeric_limits<Int>::max());
  constexpr Float lo = static_cast<Float>(std::numeric_limits<Int>::min());
  if (value >= hi) return std::numeric_limits<Int>::max();
  if (value <= lo) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}

// Rounds to the nearest integer, halves away from zero, then saturates.
template <typename Int, typename Float>
inline Int round_to(Float value) noexcept {
  return saturating_cast<Int>(std::round(value));
}

// |value| as an integer whose order is the order of magnitudes, with NaN as 0 (no magnitude):
// loops take NaN-ignoring peaks as integer maxima, which vectorise where a float choice does not.
// `magnitude_from_key` turns a key back into the magnitude.
constexpr std::int32_t magnitude_key(float value) noexcept {
  const std::int32_t bits = std::bit_cast<std::int32_t>(value) & 0x7fffffff;
  return bits > 0x7f800000 ? 0 : bits;
}
constexpr float magnitude_from_key(std::int32_t key) noexcept { return std::bit_cast<float>(key); }

// min/max that ignore NaN: a NaN operand yields the other one.
template <typename Float>
constexpr Float nan_min(Float a, Float b) noexcept {
  if (a != a) return b;
  if (b != b) return a;
  return b < a ? b : a;
}
template <typename Float>
constexpr Float nan_max(Float a, Float b) noexcept {
  if (a != a) return b;
  if (b != b) return a;
  return b > a ? b : a;
}

// Clamps with NaN going to lo.
template <typename Float>
constexpr Float clamp_or_low(Float v, Float lo, Float hi) noexcept {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// The largest picture the system agrees to allocate: 16384 × 16384 RGBA (1 GiB).
inline constexpr std::uint64_t max_picture_bytes = 16384ull * 16384ull * 4ull;

// Bytes of a width × height × channels picture, computed in 64 bits;
// none when it overflows or exceeds max_picture_bytes.
constexpr std::optional<std::size_t> picture_bytes(std::uint64_t width, std::uint64_t height,
                                                   std::uint64_t channels = 4) noexcept {
  if (width != 0 && height > std::numeric_limits<std::uint64_t>::max() / width) return std::nullopt;
  const std::uint64_t pixels = width * height;
  if (channels != 0 && pixels > std::numeric_limits<std::uint64_t>::max() / channels) return std::nullopt;
  const std::uint64_t bytes = pixels * channels;
  if (bytes > max_picture_bytes) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

}  // namespace zelvan
