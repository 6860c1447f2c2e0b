/*
 * Describes Effects and its nested settings once per type, and json_read and json_write both go
 * through that description, so a field added there is handled in both directions.
 */
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {

// Found by argument-dependent lookup from the reader, so they live in the types' namespace;
// nothing outside this file reads these parts on their own.
static auto json_description(json::Of<View>) {
  // The quoted names stand apart from the members: renaming a member leaves the JSON as it is,
  // while changing a string changes the format.
  return json::record<View>("View", json::field("zoom", &View::zoom), json::field("x", &View::x),
                            json::field("y", &View::y), json::field("crop", &View::crop));
}

static auto json_description(json::Of<ColorCorrection>) {
  using C = ColorCorrection;
  return json::record<C>("ColorCorrection", json::field("enabled", &C::enabled),
                         json::field("brightness", &C::brightness), json::field("contrast", &C::contrast),
                         json::field("saturation", &C::saturation), json::field("gamma", &C::gamma),
                         json::field("gain", &C::gain));
}

static auto json_description(json::Of<ChromaKey>) {
  using K = ChromaKey;
  return json::record<K>("ChromaKey", json::field("enabled", &K::enabled), json::field("color", &K::color),
                         json::field("similarity", &K::similarity), json::field("smoothness", &K::smoothness),
                         json::field("spill", &K::spill));
}

namespace {

// Built on the first call and shared by later ones; the language makes that initialisation happen
// once even when threads race to it.
const auto& effects_description() {
  // The nested defaults are made with empty braces, so they follow the types' own initialisers;
  // lut is given none.
  static const auto description = json::record<Effects>(
      "Effects", json::field("view", &Effects::view, View{}),
      json::field("color", &Effects::color, ColorCorrection{}), json::field("lut", &Effects::lut),
      json::field("blur", &Effects::blur, 0.0f), json::field("chroma", &Effects::chroma, ChromaKey{}));
  return description;
}

}  // namespace

void json_read(json::Reader& r, Effects& out) { effects_description().read(r, out); }
void json_write(json::Writer& w, const Effects& value) { effects_description().write(w, value); }

}  // namespace zelvan::studio
