// Arbitrary bytes as the "kind" of a studio input: whatever reads writes, reads back equal and
// writes the same bytes again (a path that is not valid UTF-8 may refuse to write).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/media/source_kind_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zelvan::fuzz::json_round_trip<zelvan::media::SourceKind>(text);
  zelvan::fuzz::json_round_trip<zelvan::media::TitleSpec>(text);
  return 0;
}
