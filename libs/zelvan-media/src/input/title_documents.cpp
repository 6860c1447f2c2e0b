#include "input/title_documents.hpp"

#include "zelvan/base/json.hpp"

namespace zelvan::media {
namespace {

const auto& data_description() {
  static const auto description = json::record<Data>(
      "Data", json::field("headline", &Data::headline, std::string{}),
      json::field("subline", &Data::subline, std::string{}), json::field("visible", &Data::visible, true),
      json::field("accent", &Data::accent), json::field("image_path", &Data::image_path));
  return description;
}

const auto& live_description() {
  static const auto description =
      json::record<Live>("Live", json::field("template", &Live::tmpl),
                         json::field("values", &Live::values, FieldValues{}), json::field("visible", &Live::visible));
  return description;
}

}  // namespace

void json_read(json::Reader& r, Data& out) { data_description().read(r, out); }
void json_write(json::Writer& w, const Data& value) { data_description().write(w, value); }
void json_read(json::Reader& r, Live& out) { live_description().read(r, out); }
void json_write(json::Writer& w, const Live& value) { live_description().write(w, value); }

Result<Data> read_data_document(std::string_view text) { return json::read<Data>(text); }

Result<Live> read_live_document(std::string_view text) {
  auto live = json::read<Live>(text);
  if (!live) return live;
  if (auto capped = check_layer_cap(live->tmpl); !capped) return std::move(capped).error();
  return live;
}

}  // namespace zelvan::media
