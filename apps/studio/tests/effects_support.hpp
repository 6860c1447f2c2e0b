/*
 * Helpers that make a repeatable noise picture and read single pixels from a frame whose rows
 * follow each other without padding.
 */
#pragma once
// Pictures for the effect tests.
#include <array>
#include <cstdint>
#include <random>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio::testing {

using Pixel = std::array<std::uint8_t, 4>;

inline Pixel pixel(const picture::Frame& frame, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * frame.width + x) * 4;
  return {frame.data[at], frame.data[at + 1], frame.data[at + 2], frame.data[at + 3]};
}

inline picture::Frame random_picture(std::uint32_t width, std::uint32_t height, unsigned seed) {
  picture::Frame frame = picture::Frame::blank(width, height).value();
  std::mt19937 random(seed);
  // Keeps the low 8 bits of each number, alpha included; the same seed gives the same picture.
  for (auto& byte : frame.data) byte = std::uint8_t(random());
  return frame;
}

}  // namespace zelvan::studio::testing
