#pragma once
// giflib reading from memory, and its error codes as texts, for the picture reader and the
// animation reader.
#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <gif_lib.h>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan::picture::gif {

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

// giflib's input function over a Source in the file's UserData.
inline int read(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

// giflib has no text for some of its codes (an image description that fails, code 0).
inline Error error(int code) {
  const char* text = GifErrorString(code);
  return Error(fmt::format("GIF decoder: {}", text != nullptr ? text : "the file is damaged"));
}

}  // namespace zelvan::picture::gif
