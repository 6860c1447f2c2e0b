// Arbitrary bytes as the document a data-title input polls. Whatever reads writes, reads back
// equal and writes the same bytes; its texts are valid UTF-8, as the card's text layout needs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/title_documents.hpp"
#include "json_round_trip.hpp"
#include "zelvan/base/utf8.hpp"

using zelvan::fuzz::property_failed;
namespace media = zelvan::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto document = media::read_data_document(text);
  if (!document) return 0;
  if (!zelvan::utf8::valid(document->headline) || !zelvan::utf8::valid(document->subline)) property_failed();
  if (document->image_path && !zelvan::utf8::valid(*document->image_path)) property_failed();
  zelvan::fuzz::json_round_trip<media::Data>(text);
  return 0;
}
