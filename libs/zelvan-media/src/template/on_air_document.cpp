/*
 * Turns an on-air document into JSON text and back, with one field description serving both
 * directions. Reading also checks the decoded template against its limits, so text that parses can
 * still come back as an error. OnAirReader sits on top and keeps the last body with its answer, so
 * reading the same text again costs a comparison instead of a parse.
 */
#include "zelvan/media/on_air_document.hpp"

#include "zelvan/base/json.hpp"

namespace zelvan::media {
namespace {

// "Live" is the name the studio's errors have always given the document ("expected struct Live").
const auto& description() {
  // Built on the first call and then shared; the language makes this initialisation happen once
  // even when threads race for it.
  static const auto built =
      json::record<OnAirDocument>("Live", json::field("template", &OnAirDocument::tmpl),
                                  json::field("values", &OnAirDocument::values, FieldValues{}),
                                  json::field("visible", &OnAirDocument::visible),
                                  json::written_field("shown_at_ms", &OnAirDocument::shown_at_ms),
                                  json::written_field("hidden_at_ms", &OnAirDocument::hidden_at_ms));
  return built;
}

}  // namespace

void json_read(json::Reader& r, OnAirDocument& out) { description().read(r, out); }
void json_write(json::Writer& w, const OnAirDocument& value) { description().write(w, value); }

Result<std::string> write_on_air_document(const OnAirDocument& document) {
  return json::write_compact(document);
}

Result<OnAirDocument> read_on_air_document(std::string_view text) {
  auto document = json::read<OnAirDocument>(text);
  if (!document) return document;
  if (auto capped = check_template_limits(document->tmpl); !capped) return std::move(capped).error();
  return document;
}

OnAirReader::Read OnAirReader::read(std::string body) {
  // A repeated body gets the stored answer, whether that was a document or an error.
  if (answer_ && body == body_) return *answer_;
  auto document = read_on_air_document(body);
  if (!document) {
    answer_ = Read(std::move(document).error());
  } else {
    // A body that differs only in spacing decodes to an equal document, and the old pointer is
    // then kept, so a holder comparing pointers sees no change. A failed read leaves document_
    // untouched for the same comparison later.
    if (!document_ || *document_ != *document)
      document_ = std::make_shared<const OnAirDocument>(std::move(document).value());
    answer_ = Read(document_);
  }
  // Moved last, because the parse above reads from body. From here body_ and answer_ belong
  // together.
  body_ = std::move(body);
  return *answer_;
}

}  // namespace zelvan::media
