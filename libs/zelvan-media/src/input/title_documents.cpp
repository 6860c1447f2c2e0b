/*
 * Turns the text of a data-title document into a Data through one shared description of its keys,
 * which the writer uses too.
 */
#include "input/title_documents.hpp"

#include "zelvan/base/json.hpp"

namespace zelvan::media {
namespace {

const auto& data_description() {
  // The three defaults stand in for absent keys: {} gives empty texts and visible true, with no
  // accent or image.
  static const auto description = json::record<Data>(
      "Data", json::field("headline", &Data::headline, std::string{}),
      json::field("subline", &Data::subline, std::string{}), json::field("visible", &Data::visible, true),
      json::field("accent", &Data::accent), json::field("image_path", &Data::image_path));
  return description;
}

}  // namespace

void json_read(json::Reader& r, Data& out) { data_description().read(r, out); }
void json_write(json::Writer& w, const Data& value) { data_description().write(w, value); }

Result<Data> read_data_document(std::string_view text) { return json::read<Data>(text); }

}  // namespace zelvan::media
