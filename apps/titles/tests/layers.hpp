/*
 * Builds layers and templates with fixed, plain values that tests can compare against. The text
 * layer is the base: the ticker starts from it and swaps the kind, keeping its bounds and
 * animations, and the finished layers go into one template.
 */
#pragma once
// Small layers for building test templates.
#include <string>

#include "zelvan/media/fields.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::titles::testing {

inline media::Anim anim(media::AnimKind kind, float duration, float delay = 0) {
  return {kind, duration, delay};
}

inline media::Layer text(std::string field, std::string own, media::Anim in = {}, media::Anim out = {}) {
  media::Layer l = media::text_layer("Text", std::move(field), std::move(own), {100, 100, 800, 200}, 120,
                                     true, {255, 255, 255, 255}, media::Align::Start);
  l.anim_in = in;
  l.anim_out = out;
  return l;
}

inline media::Layer clock_face(std::string field) {
  return media::clock_layer("Clock", std::move(field), {100, 400, 600, 200}, 120, {255, 255, 255, 255},
                            media::Align::Start, true, media::ClockMode::CountUp, "MM:SS", 300);
}

inline media::Layer ticker() {
  media::Layer l = text("", "");
  media::kind::Ticker t;
  t.text = "One | Two";
  t.size = 60;
  t.color = {255, 255, 255, 255};
  l.kind = t;
  return l;
}

// Sets only the name and the layers. Assigning the result to an app does not fill the app's field
// values; that takes a separate step.
inline media::Template with_layers(std::vector<media::Layer> layers) {
  media::Template t;
  t.name = "Test";
  t.layers = std::move(layers);
  return t;
}

}  // namespace zelvan::titles::testing
