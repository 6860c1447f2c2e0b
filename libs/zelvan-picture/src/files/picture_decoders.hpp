#pragma once
// What the header reader and the decoders of picture files share.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zelvan/picture/picture_file.hpp"

namespace zelvan::picture {

// Bounds-checked reads of little- and big-endian numbers: callers check has() first.
class PictureBytes {
 public:
  explicit PictureBytes(std::string_view bytes) : bytes_(bytes) {}
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
  std::uint32_t le24(std::size_t at) const { return le16(at) | byte(at + 2) << 16; }
  std::uint32_t le32(std::size_t at) const { return le24(at) | byte(at + 3) << 24; }
  std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
  std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
  bool matches(std::size_t at, std::string_view text) const {
    return has(at, text.size()) && bytes_.substr(at, text.size()) == text;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
};

// A BMP whose header has been read (and its size accepted) as `header`.
Result<Frame> decode_bmp(std::string_view bytes, const PictureHeader& header);

}  // namespace zelvan::picture
