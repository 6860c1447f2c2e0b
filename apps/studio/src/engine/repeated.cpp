/*
 * Keeps made pictures in a list searched by source and place. Both scaled and draw get their
 * record from entry, which stamps it with the current tick, and they fill in its picture when due.
 * end_tick drops the records without that stamp and moves the tick on, so it belongs after the
 * tick's last request.
 */
#include "engine/repeated.hpp"

#include <algorithm>

namespace zelvan::studio {
// The reference points into entries_, so it holds only until an entry is added or erased.
RepeatedPictures::Entry& RepeatedPictures::entry(const picture::SharedFrame& source,
                                                 const std::array<float, 4>& place, bool& fresh) {
  const auto found = std::ranges::find_if(entries_, [&](const Entry& e) {
    return e.source.is(source) && e.place == place;
  });
  fresh = found == entries_.end();
  Entry& e = fresh ? entries_.emplace_back(Entry{Watched(source), place, nullptr, tick_}) : *found;
  e.asked = tick_;
  return e;
}

picture::SharedFrame RepeatedPictures::scaled(const picture::SharedFrame& source,
                                            std::pair<std::uint32_t, std::uint32_t> size) {
  bool fresh = false;
  // The -1 in the last two places keeps a size from matching a rectangle such as 0, 0, 1, 1.
  Entry& e = entry(source, {float(size.first), float(size.second), -1.0f, -1.0f}, fresh);
  // The studio's sizes are validated when the engine is made, so reduced pictures can be made.
  if (!e.made) e.made = std::make_shared<const picture::Frame>(source->scaled(size.first, size.second).value());
  return e.made;
}

void RepeatedPictures::draw(Bands& bands, const picture::SharedFrame& source, const std::array<float, 4>& rect,
                            float opacity) {
  const bool as_it_is = rect == std::array{0.0f, 0.0f, 1.0f, 1.0f} && source->width == bands.width() &&
                        source->height == bands.height();
  if (as_it_is) {
    bands.draw(*source, rect, opacity);
    return;
  }
  bool fresh = false;
  Entry& e = entry(source, rect, fresh);
  if (!e.made && !fresh) {
    // The stretch does not depend on the opacity, so one copy serves a fading overlay.
    const picture::DrawPlan plan(bands.width(), bands.height(), *source, rect, 1.0f);
    // When there is no stretched copy, made stays null, the source itself is drawn and the next
    // request tries again.
    if (auto stretched = plan.stretched())
      e.made = std::make_shared<const picture::Frame>(std::move(*stretched));
  }
  bands.draw(e.made ? *e.made : *source, rect, opacity);
}

void RepeatedPictures::end_tick() {
  std::erase_if(entries_, [&](const Entry& e) { return e.asked != tick_; });
  ++tick_;
}

}  // namespace zelvan::studio
