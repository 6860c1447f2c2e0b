/*
 * Finds a colour's picture by size and colour or paints it, and drops at end_tick those not asked
 * for in the tick.
 */
#include "engine/solids.hpp"

#include <algorithm>

namespace zelvan::studio {

picture::SharedFrame SolidPictures::picture(const Solid& solid) {
  auto found = std::ranges::find(entries_, solid, &Entry::solid);
  if (found == entries_.end()) {
    auto painted = picture::Frame::solid(solid.width, solid.height, solid.color).value();
    found = entries_.insert(entries_.end(), Entry{solid, std::make_shared<const picture::Frame>(std::move(painted)), 0});
  }
  // A new entry gets its real tick here; left at 0, it would be dropped by end_tick.
  found->asked = tick_;
  return found->picture;
}

void SolidPictures::end_tick() {
  std::erase_if(entries_, [&](const Entry& e) { return e.asked != tick_; });
  ++tick_;
}

}  // namespace zelvan::studio
