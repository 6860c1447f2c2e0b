/*
 * Reads and writes video settings as JSON through one shared field description, so both directions
 * use the same names, and looks up two properties of a source kind in its media descriptor. Range
 * checks apply to reading; writing does none.
 */
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/config_json.hpp"

#include <string>

namespace zelvan::studio {
namespace {

// Built once, on the first call, and shared by later ones.
const auto& video_settings_description() {
  static const auto description = json::record<VideoSettings>(
      "VideoSettings", json::field("width", &VideoSettings::width),
      json::field("height", &VideoSettings::height), json::field("fps", &VideoSettings::fps));
  return description;
}

void check_range(json::Reader& r, std::uint32_t value, std::uint32_t min, std::uint32_t max,
                 std::string_view what) {
  // Both limits are themselves allowed values.
  if (value >= min && value <= max) return;
  r.fail("invalid value: integer `" + std::to_string(value) + "`, expected " + std::string(what) + " from " +
         std::to_string(min) + " to " + std::to_string(max));
}

}  // namespace

bool sound_only(const media::SourceKind& kind) {
  return media::with_descriptor(kind, [](auto descriptor, const auto&) { return descriptor.sound_only; });
}

bool has_transport(const media::SourceKind& kind) {
  return media::with_descriptor(kind, [](auto descriptor, const auto&) { return descriptor.has_transport; });
}

void json_read(json::Reader& r, VideoSettings& out) {
  using V = VideoSettings;
  // The whole record is read before the checks, so `out` already holds the values when one is
  // refused.
  video_settings_description().read(r, out);
  check_range(r, out.width, V::min_width, V::max_width, "a width");
  check_range(r, out.height, V::min_height, V::max_height, "a height");
  check_range(r, out.fps, V::min_fps, V::max_fps, "a frame rate");
}

void json_write(json::Writer& w, const VideoSettings& value) {
  video_settings_description().write(w, value);
}

}  // namespace zelvan::studio
