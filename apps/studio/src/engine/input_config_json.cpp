/*
 * Reads and writes an InputConfig as JSON through a single description of its fields, so that a
 * field added or renamed there changes both directions together.
 */
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {
namespace {

const auto& input_config_description() {
  using C = InputConfig;
  // Built on the first call and kept for the rest of the program; C++ lets one thread run this
  // initialisation while others wait, so first uses may coincide.
  static const auto description = json::record<C>(
      "InputConfig", json::field("name", &C::name), json::field("kind", &C::kind),
      json::field("volume", &C::volume), json::field("muted", &C::muted),
      json::field("audio_follows_video", &C::audio_follows_video),
      json::field("overlay_position", &C::overlay_position, OverlayPosition::Full),
      json::field("effects", &C::effects, Effects{}), json::field("audio_fx", &C::audio_fx, AudioFx{}),
      json::field("buses", &C::buses, std::uint8_t{1}),
      json::field("layers", &C::layers, std::vector<LayerConfig>{}), json::field("submix", &C::submix),
      json::field("triggers", &C::triggers, Triggers{}), json::field("dazeraredid", &C::dazeraredid, false));
  return description;
}

}  // namespace

void json_read(json::Reader& r, InputConfig& out) { input_config_description().read(r, out); }
void json_write(json::Writer& w, const InputConfig& value) { input_config_description().write(w, value); }

}  // namespace zelvan::studio
