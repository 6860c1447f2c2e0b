#pragma once
// The periodic refresh, and how it cuts a large picture for the output windows: into n × n
// tiles, each image under a size the interface uploads in one piece.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/studio.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// Brings the state up to date with the engine.
void refresh(Studio& s);

// Every tile image holds fewer bytes than this.
inline constexpr std::uint64_t max_tile_bytes = 2'093'056;

// The smallest n from 1 up with (height div n) × (width div n) × 4 < max_tile_bytes.
std::size_t tile_grid(std::uint64_t width, std::uint64_t height);

// The frame in tile_grid × tile_grid tiles, row by row from the top: tile (i, j) spans rows
// i·H div n up to (i+1)·H div n and columns j·W div n up to (j+1)·W div n. One tile shares the
// frame's pixels; several copy theirs.
std::vector<Tile> tiles_of(const picture::SharedFrame& frame);

}  // namespace zelvan::studio
