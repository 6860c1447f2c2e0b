/*
 * Writes a capture instant into a picture as black and white blocks, and turns the word read back
 * from them into that instant again. Drawing and decoding share one layout, from the lowest bit:
 * 40 bits of time, 4 of sender, 4 of check.
 */
#include "live_timing/time_code.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zelvan::studio::live_timing {
namespace {

constexpr std::int64_t unit_ns = 100'000;  // 100 µs
// Enough for about 1272 days of 100 µs units, after which the time wraps to zero.
constexpr std::uint64_t time_mask = (std::uint64_t{1} << 40) - 1;
constexpr std::uint8_t black = 16, grey = 128, white = 235;

// Four bits over the 44 below them, so a picture caught between two codes is refused.
std::uint64_t check_of(std::uint64_t payload) {
  // The start value makes a blank grid fail: all black would need check 14, all white 1.
  std::uint64_t check = 0xA;
  for (int nibble = 0; nibble < 11; ++nibble) check = (check * 3 + ((payload >> (4 * nibble)) & 0xF)) & 0xF;
  return check;
}

}  // namespace

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void draw_i420(std::span<std::uint8_t> picture, std::int64_t capture_ns, std::uint32_t sender, bool flash) {
  using namespace code_layout;
  const std::size_t luma = std::size_t{code_width} * code_height;
  std::memset(picture.data(), flash ? white : grey, luma);
  // 128 is neutral chroma, so the picture has no colour.
  std::memset(picture.data() + luma, 128, picture.size() - luma);
  const std::uint64_t payload = (std::uint64_t(capture_ns / unit_ns) & time_mask) | (std::uint64_t{sender & 0xF} << 40);
  const std::uint64_t word = payload | (check_of(payload) << 44);
  for (std::uint32_t i = 0; i < bits; ++i) {
    const std::uint8_t level = (word >> i) & 1 ? white : black;
    const std::uint32_t x = left + (i % per_row) * block, y = top + (i / per_row) * row_step;
    for (std::uint32_t row = y; row < y + block; ++row)
      std::memset(picture.data() + std::size_t{row} * code_width + x, level, block);
  }
}

std::optional<Reading> code_layout::decode(std::uint64_t word) {
  const std::uint64_t payload = word & ((std::uint64_t{1} << 44) - 1);
  if ((word >> 44) != check_of(payload)) return std::nullopt;
  Reading reading;
  // Rounded down to the unit: 123,456,789 ns comes back as 123,400,000.
  reading.capture_ns = std::int64_t(payload & time_mask) * unit_ns;
  reading.sender = std::uint32_t(payload >> 40);
  return reading;
}

}  // namespace zelvan::studio::live_timing
