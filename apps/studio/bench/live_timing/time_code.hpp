#pragma once
// The time code a live-timing sender draws into every picture: its capture instant (40 bits of
// steady-clock time in units of 100 µs), the sender's number and a check, as two rows of 24
// large black or white blocks that survive H.264 and scaling; and whether the picture is the
// once-a-second flash (all white) or the usual mid-grey. Read back by sampling block centres.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace zelvan::studio::live_timing {

// Pictures are drawn at this size; readers scale the block positions to theirs.
constexpr std::uint32_t code_width = 1280, code_height = 720;

// Steady-clock nanoseconds (CLOCK_MONOTONIC, the clock GStreamer's system clock runs on).
std::int64_t now_ns();

struct Reading {
  std::optional<std::int64_t> capture_ns;  // none when the blocks do not read cleanly
  std::uint32_t sender = 0;
  bool flash = false;
};

// Fills an I420 picture of code_width × code_height: grey or (flash) white, with the code.
void draw_i420(std::span<std::uint8_t> picture, std::int64_t capture_ns, std::uint32_t sender, bool flash);

// Reads a picture through `luma(x, y)` (0–255) of `width` × `height` pixels.
template <typename Luma>
Reading read_code(std::uint32_t width, std::uint32_t height, const Luma& luma);

// ---- implementation details of read_code ----

namespace code_layout {
constexpr std::uint32_t bits = 48, per_row = 24, block = 40, left = 160, top = 80, row_step = 80;
// The flash is judged on these points of the bottom band, clear of the code.
constexpr std::uint32_t flash_y = 600, flash_xs[] = {100, 400, 800, 1100};
constexpr std::pair<int, int> sample_offsets[] = {{0, 0}, {-8, 0}, {8, 0}, {0, -8}, {0, 8}};
// The value of a 48-bit word, or none when its check fails.
std::optional<Reading> decode(std::uint64_t word);
}  // namespace code_layout

template <typename Luma>
Reading read_code(std::uint32_t width, std::uint32_t height, const Luma& luma) {
  using namespace code_layout;
  const auto at = [&](std::uint32_t x, std::uint32_t y) {
    return luma(std::uint32_t(std::uint64_t(x) * width / code_width), std::uint32_t(std::uint64_t(y) * height / code_height));
  };
  Reading reading;
  int flash = 0;
  for (const std::uint32_t x : flash_xs) flash += at(x, flash_y);
  reading.flash = flash / 4 > 190;
  std::uint64_t word = 0;
  for (std::uint32_t i = 0; i < bits; ++i) {
    const std::uint32_t cx = left + (i % per_row) * block + block / 2, cy = top + (i / per_row) * row_step + block / 2;
    // Five points of the block's middle; a value between the two levels is a misread.
    int sum = 0;
    for (const auto& [dx, dy] : sample_offsets) sum += at(std::uint32_t(int(cx) + dx), std::uint32_t(int(cy) + dy));
    const int mean = sum / 5;
    if (mean > 80 && mean < 176) return reading;
    if (mean >= 176) word |= std::uint64_t{1} << i;
  }
  if (const auto decoded = decode(word)) {
    reading.capture_ns = decoded->capture_ns;
    reading.sender = decoded->sender;
  }
  return reading;
}

}  // namespace zelvan::studio::live_timing
