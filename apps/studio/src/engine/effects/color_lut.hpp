#pragma once
// The LUT in 16-bit fixed point (`FixedLattice`). First, per pixel, the offset of its cell in the
// lattice and its weights toward the next point along red, green and blue, in Q15: computed from
// the bytes for the LUT alone, looked up by each channel's byte after a per-channel correction
// (`ByteCells`), else computed from the planes of the correction before the LUT. Then the cell's corners
// blended: with AVX2, and one pixel at a time elsewhere. Both give the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/effects/color_planes.hpp"

namespace zelvan::studio::color_kernels {

// Each channel's share of a pixel's cell, by that channel's byte: the cell's offset in bytes is
// the sum of the three channels' offsets, and each channel gives the weight along its own axis,
// already in its place among a pixel's four (`Cells::weight`), so that three lookups give them.
struct ByteCells {
  std::array<std::array<i32, 256>, 3> offset;
  std::array<std::array<std::uint64_t, 256>, 3> weights;
};

// The shares for a LUT after the per-channel correction `values`; needs a lattice with a
// fixed-point form.
ByteCells byte_cells(const LutLattice& lattice, const ChannelValues& values);

// A row through the LUT, from its bytes, by `Plan::cells` where it is set, else from the planes
// of the correction; needs a lattice with a fixed-point form.
void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan);

// The cells of a run of pixels, for the blends.
constexpr std::size_t cells_chunk = 1024;  // pixels
struct Cells {
  alignas(64) i32 offset[cells_chunk];               // bytes into the lattice's points
  alignas(64) std::int16_t weight[4 * cells_chunk];  // per pixel red, green, blue, unused
};

// The blend of the cells of pixels first to first + count one pixel at a time, into `to` with the
// alpha of `from` (which hold those pixels; they may be the same): the vector blends' operations
// in their order, each 16-bit lane's arithmetic written out.
void blend_one_by_one(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                      const std::uint8_t* from, std::uint8_t* to);

// A blend of the cells of pixels first to first + count, count a multiple of 4, into `to` with the
// alpha of `from`, as `blend_one_by_one`.
using Blend = void (*)(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                       const std::uint8_t* from, std::uint8_t* to);

// The blends of one instruction set, of cells at hand and of cells fetched ahead of their pixels.
struct Blends {
  Blend near;
  Blend far;
};

#if defined(__x86_64__)
// In AVX2's vector lanes (color_lut_lanes.hpp), in a file of its own compiled for it. Processors
// with AVX-512 run it too: the same blend in AVX-512's vectors is slower, its lanes gathered from
// four places each.
extern const Blends avx2_blends;  // needs AVX2
#endif

}  // namespace zelvan::studio::color_kernels
