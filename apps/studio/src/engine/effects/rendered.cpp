/*
 * Holds one entry per input in a plain vector, matched by a linear search; a hit in find and a
 * call of keep stamp the entry with the current tick, and end_tick drops those without that stamp.
 */
#include "engine/effects/rendered.hpp"

#include <algorithm>

namespace zelvan::studio {

RenderedPictures::Entry* RenderedPictures::entry(std::uint64_t id) {
  const auto found = std::ranges::find(entries_, id, &Entry::id);
  return found == entries_.end() ? nullptr : &*found;
}

picture::SharedFrame RenderedPictures::find(const RenderSources& sources) {
  Entry* e = entry(sources.id);
  if (!e) return nullptr;
  bool unchanged = e->lut == sources.lut && e->config.is(sources.config) && e->base.is(sources.base);
  for (std::size_t i = 0; i < max_layers; ++i) unchanged = unchanged && e->layers[i].is(sources.layers[i]);
  if (!unchanged) {
    e->picture.reset();  // its memory can take the new rendering
    return nullptr;
  }
  // A hit counts as rendered, so an unchanged picture survives end_tick without being kept again.
  e->asked = tick_;
  return e->picture;
}

void RenderedPictures::keep(const RenderSources& sources, picture::SharedFrame picture) {
  Entry* e = entry(sources.id);
  if (!e) e = &entries_.emplace_back();
  *e = Entry{sources.id, Watched(sources.config), sources.lut, Watched(sources.base), {}, std::move(picture), tick_};
  for (std::size_t i = 0; i < max_layers; ++i) e->layers[i] = Watched(sources.layers[i]);
}

void RenderedPictures::end_tick() {
  // Must run before the counter moves on, or the entries just stamped would be dropped too.
  std::erase_if(entries_, [&](const Entry& e) { return e.asked != tick_; });
  ++tick_;
}

}  // namespace zelvan::studio
