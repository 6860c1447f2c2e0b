#pragma once
// The boxes of an MP4 file as the recording's finishing step reads and rewrites them: a tree of
// boxes held in memory (the index), big-endian fields, and box headers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::media::output::mp4 {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t read_be(const std::uint8_t* p, int bytes);
void write_be(std::uint8_t* p, std::uint64_t v, int bytes);
void append_be(Bytes& out, std::uint64_t v, int bytes);

// A box and, for the containers this code walks into, its children; the payload of any other.
struct Box {
  std::string type;
  Bytes payload;
  std::vector<Box> children;
  bool container = false;

  Box* child(std::string_view t);
  const Box* child(std::string_view t) const;
  std::vector<const Box*> all(std::string_view t) const;
};

// The boxes in `bytes`, walking into moov, trak, mdia, minf, stbl, mvex, moof and traf.
Result<std::vector<Box>> parse_boxes(const std::uint8_t* bytes, std::size_t size);
// A box written out, its size recomputed from what it holds.
void serialize(const Box& box, Bytes& out);
std::uint64_t serialized_size(const Box& box);

// A full box (version and flags, then `body`).
Box full_box(std::string_view type, std::uint8_t version, std::uint32_t flags, Bytes body);

// An 8-byte header, or 16 when the size needs 64 bits.
Bytes box_header(std::string_view type, std::uint64_t size, std::uint32_t header);
std::uint32_t header_for(std::uint64_t size);

}  // namespace zelvan::media::output::mp4
