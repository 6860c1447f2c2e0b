// Arbitrary bytes as the on-air document a live-template input polls. Whatever reads holds at
// most the layer cap, writes, reads back equal, and its template writes the same bytes again
// (the field values are an unordered map, so only their content is compared).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/base/utf8.hpp"
#include "zelvan/media/on_air_document.hpp"

using zelvan::fuzz::property_failed;
namespace json = zelvan::json;
namespace media = zelvan::media;

namespace {

void check_round_trip(const media::OnAirDocument& read) {
  for (const auto style : {json::Style::Pretty, json::Style::Compact}) {
    const auto written = json::write(read, style);
    if (!written.ok()) continue;  // a number beyond float's range reads as infinity
    const auto again = media::read_on_air_document(*written);
    if (!again.ok() || !(*again == read)) property_failed();
    const auto template_text = json::write(read.tmpl, style);
    const auto template_again = json::write(again->tmpl, style);
    if (!template_text.ok() || !template_again.ok() || *template_text != *template_again) property_failed();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = media::read_on_air_document(text);
  if (!document) return 0;
  if (document->tmpl.layers.size() > media::max_template_layers) property_failed();
  for (const auto& [name, value] : document->values) {
    if (!zelvan::utf8::valid(name) || !zelvan::utf8::valid(value)) property_failed();
  }
  check_round_trip(*document);
  return 0;
}
