#pragma once
// The JSON document that data-title inputs poll over HTTP, read from a reply's text (the HTTP
// client has already refused a body over its size limit or not valid UTF-8). Key rules: other
// keys are skipped, a repeated key is refused, only white space may follow the object. (The
// live-template input's document is zelvan/media/on_air_document.hpp.)
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan::json {
class Reader;
class Writer;
}  // namespace zelvan::json

namespace zelvan::media {

// The document a data-title input reads; every key is optional.
struct Data {
  std::string headline;
  std::string subline;
  bool visible = true;
  std::optional<std::array<std::uint8_t, 3>> accent;  // null or absent: the card's own accent
  std::optional<std::string> image_path;              // empty counts as none
  friend bool operator==(const Data&, const Data&) = default;
};

void json_read(json::Reader& r, Data& out);
void json_write(json::Writer& w, const Data& value);

// The error text is the JSON reader's message, ending with the line and column of the fault.
Result<Data> read_data_document(std::string_view text);

}  // namespace zelvan::media
