// Arbitrary bytes as each record of a studio project file and of a key binding: whatever reads
// writes, reads back equal and writes the same bytes. A picture format that reads is always
// within the limits the engine can allocate for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/studio/config_json.hpp"

using zelvan::fuzz::json_round_trip;
using zelvan::fuzz::property_failed;
namespace json = zelvan::json;
namespace studio = zelvan::studio;

namespace {

void check_video_settings(std::string_view text) {
  json_round_trip<studio::VideoSettings>(text);
  auto read = json::parse<studio::VideoSettings>(text);
  if (!read.ok()) return;
  const auto& v = read.value();
  using V = studio::VideoSettings;
  if (v.width < V::min_width || v.width > V::max_width || v.height < V::min_height ||
      v.height > V::max_height || v.fps < V::min_fps || v.fps > V::max_fps) {
    property_failed();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json_round_trip<studio::InputConfig>(text);
  check_video_settings(text);
  json_round_trip<studio::LayerConfig>(text);
  json_round_trip<studio::SubMix>(text);
  json_round_trip<studio::StingerConfig>(text);
  json_round_trip<studio::Effects>(text);
  json_round_trip<studio::Action>(text);
  return 0;
}
