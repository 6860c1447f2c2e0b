#pragma once
// Small builders shared by the template tests.
#include <string>
#include <utility>

#include "zelvan/media/template.hpp"

namespace template_test {

// A visible layer without animations.
inline zelvan::media::Layer plain_layer(std::string name, zelvan::media::Box2 bounds,
                                        zelvan::media::LayerKind kind) {
  zelvan::media::Layer layer;
  layer.name = std::move(name);
  layer.bounds = bounds;
  layer.kind = std::move(kind);
  return layer;
}

}  // namespace template_test
