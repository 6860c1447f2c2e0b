/*
 * Reads MP4 boxes from memory into a tree and writes such a tree back. parse_boxes recurses into
 * the listed containers and keeps the payload of any other box as raw bytes, so boxes it does not
 * understand survive a round trip. Sizes are not stored in the tree: serialize and serialized_size
 * work them out from the contents, which lets a caller edit payloads and children freely. Both
 * choose the header length through header_for, so the predicted and the written size agree.
 */
#include "output/mp4_boxes.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zelvan::media::output::mp4 {

namespace {

constexpr std::array<std::string_view, 8> containers = {"moov", "trak", "mdia", "minf", "stbl", "mvex", "moof", "traf"};

}  // namespace

std::uint64_t read_be(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  // Most significant byte first: the bytes 00 00 01 02 give 258.
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

void write_be(std::uint8_t* p, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

void append_be(Bytes& out, std::uint64_t v, int bytes) {
  out.resize(out.size() + static_cast<std::size_t>(bytes));
  write_be(out.data() + out.size() - static_cast<std::size_t>(bytes), v, bytes);
}

Box* Box::child(std::string_view t) {
  // The first match wins. The pointer leads into the children vector, so adding or removing
  // children can leave it dangling.
  const auto it = std::ranges::find(children, t, &Box::type);
  return it == children.end() ? nullptr : &*it;
}

const Box* Box::child(std::string_view t) const { return const_cast<Box*>(this)->child(t); }

std::vector<const Box*> Box::all(std::string_view t) const {
  std::vector<const Box*> out;
  for (const auto& c : children)
    if (c.type == t) out.push_back(&c);
  return out;
}

Result<std::vector<Box>> parse_boxes(const std::uint8_t* bytes, std::size_t size) {
  std::vector<Box> boxes;
  for (std::size_t at = 0; at < size;) {
    if (size - at < 8) return Error("a box header is cut short");
    std::uint64_t box_size = read_be(bytes + at, 4);
    std::size_t header = 8;
    // A size field of 1 means that the real size follows the type as 64 bits, and 0 means that the
    // box runs to the end of the enclosing range.
    if (box_size == 1) {
      if (size - at < 16) return Error("a box header is cut short");
      box_size = read_be(bytes + at + 8, 8);
      header = 16;
    } else if (box_size == 0) {
      box_size = size - at;
    }
    // Refusing a size below the header keeps the loop moving forward. Comparing with what remains,
    // rather than adding to the position, cannot overflow.
    if (box_size < header || box_size > size - at) return Error("a box runs past its end");
    Box box;
    box.type.assign(reinterpret_cast<const char*>(bytes + at + 4), 4);
    box.container = std::ranges::find(containers, box.type) != containers.end();
    if (box.container) {
      auto inner = parse_boxes(bytes + at + header, static_cast<std::size_t>(box_size) - header);
      if (!inner) return std::move(inner).error();
      box.children = std::move(inner).value();
    } else {
      box.payload.assign(bytes + at + header, bytes + at + box_size);
    }
    boxes.push_back(std::move(box));
    at += static_cast<std::size_t>(box_size);
  }
  return boxes;
}

namespace {

std::uint64_t body_size(const Box& box) {
  std::uint64_t body = box.payload.size();
  for (const auto& c : box.children) body += serialized_size(c);
  return body;
}

}  // namespace

std::uint64_t serialized_size(const Box& box) {
  const std::uint64_t body = body_size(box);
  return body + header_for(body + 8);
}

void serialize(const Box& box, Bytes& out) {
  const std::uint64_t body = body_size(box);
  const std::uint32_t header = header_for(body + 8);
  const Bytes head = box_header(box.type, body + header, header);
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), box.payload.begin(), box.payload.end());
  for (const auto& c : box.children) serialize(c, out);
}

Box full_box(std::string_view type, std::uint8_t version, std::uint32_t flags, Bytes body) {
  Box box;
  box.type = std::string(type);
  append_be(box.payload, (std::uint32_t{version} << 24) | (flags & 0xFFFFFF), 4);
  box.payload.insert(box.payload.end(), body.begin(), body.end());
  return box;
}

Bytes box_header(std::string_view type, std::uint64_t size, std::uint32_t header) {
  Bytes out(header);
  // The size passed in must already count the header. In the long form the 32-bit field holds the
  // marker 1 and the size goes behind the type.
  if (header == 16) {
    write_be(out.data(), 1, 4);
    write_be(out.data() + 8, size, 8);
  } else {
    write_be(out.data(), size, 4);
  }
  std::memcpy(out.data() + 4, type.data(), 4);
  return out;
}

// Switches 16 bytes before the 32-bit limit, at sizes above 4294967279, so a caller may ask with a
// total that is off by a header's length and still get a field wide enough.
std::uint32_t header_for(std::uint64_t size) { return size > std::numeric_limits<std::uint32_t>::max() - 16 ? 16 : 8; }

}  // namespace zelvan::media::output::mp4
