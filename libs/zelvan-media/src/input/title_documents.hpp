#pragma once
// The JSON documents that title inputs poll over HTTP, read from a reply's text (the HTTP client
// has already refused a body over its size limit or not valid UTF-8): a data title's texts and
// the title that the designer has on air. Key rules of both: other keys are skipped, a repeated
// key is refused, only white space may follow the object.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"
#include "zelvan/media/template.hpp"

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

// The on-air document as a live-template input reads it; "template" and "visible" are required.
struct Live {
  Template tmpl;
  FieldValues values;
  bool visible = false;
  friend bool operator==(const Live&, const Live&) = default;
};

void json_read(json::Reader& r, Data& out);
void json_write(json::Writer& w, const Data& value);
void json_read(json::Reader& r, Live& out);
void json_write(json::Writer& w, const Live& value);

// The error text is the JSON reader's message, ending with the line and column of the fault.
Result<Data> read_data_document(std::string_view text);
// As read_data_document; a template above the layer cap is refused like a malformed document.
Result<Live> read_live_document(std::string_view text);

}  // namespace zelvan::media
