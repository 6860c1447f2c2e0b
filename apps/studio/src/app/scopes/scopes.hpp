#pragma once
// The two measurement pictures of the program: a luma waveform (brightness per column) and a
// vectorscope (colour spread). Pure functions of one frame; the counters are fresh each call.
#include <cstdint>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio::scopes {

inline constexpr std::uint32_t waveform_width = 360;
inline constexpr std::uint32_t waveform_height = 200;
inline constexpr std::uint32_t vectorscope_size = 200;

struct Pictures {
  picture::Frame waveform;     // 360 × 200
  picture::Frame vectorscope;  // 200 × 200
};

// Cell (row, column) of the waveform counter grid that a pixel lands in, for a frame `width`
// wide: row 0 holds the brightest values.
struct Cell {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  friend bool operator==(Cell, Cell) = default;
};
Cell waveform_cell(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t x, std::uint32_t width);
Cell vectorscope_cell(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Both pictures of the frame (its alpha ignored). The waveform samples every second row and,
// in each, every max(1, W div 360)th pixel; the vectorscope every second pixel of every second
// row.
Pictures compute(const picture::Frame& frame);

}  // namespace zelvan::studio::scopes
