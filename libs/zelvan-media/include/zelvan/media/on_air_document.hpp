#pragma once
// The on-air document: the title the title designer has on air, written by its on-air server and
// read by the studio's live-template input.
//
// Written compactly: "template" (in its file form), "values", "visible", "shown_at_ms",
// "hidden_at_ms", in that order. Read strictly: "template" and "visible" are required, "values"
// may be left out, other keys are skipped, a repeated key is refused and only white space may
// follow the object. The two time stamps are for other readers: reading skips them, whatever
// they hold, and leaves them empty.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

struct OnAirDocument {
  Template tmpl;
  FieldValues values;
  bool visible = false;
  // Milliseconds since the Unix epoch of the latest take on air and off air.
  std::optional<std::int64_t> shown_at_ms;
  std::optional<std::int64_t> hidden_at_ms;
  friend bool operator==(const OnAirDocument&, const OnAirDocument&) = default;
};

void json_read(json::Reader& r, OnAirDocument& out);
void json_write(json::Writer& w, const OnAirDocument& value);

// Fails only when the template cannot be written: an image path that is not UTF-8 gives "path
// contains invalid UTF-8 characters".
Result<std::string> write_on_air_document(const OnAirDocument& document);

// The error text is the JSON reader's message, ending with the line and column of the fault; a
// template above the layer cap is refused like a malformed document.
Result<OnAirDocument> read_on_air_document(std::string_view text);

// Reads the bodies a poll receives one after another. A body equal to the previous one is not
// parsed again: it gives the previous answer. A new body holding a document equal to the
// previous one gives the previous document, so its readers can compare by pointer.
// Not thread-safe: one poll thread owns it; the documents it gives may be shared freely.
class OnAirReader {
 public:
  using Read = Result<std::shared_ptr<const OnAirDocument>>;
  Read read(std::string body);

 private:
  std::string body_;
  std::optional<Read> answer_;                     // for body_
  std::shared_ptr<const OnAirDocument> document_;  // the latest document read
};

}  // namespace zelvan::media
