#pragma once
// Inputs' rendered pictures kept from tick to tick: an input whose picture has not changed (a
// still, a colour, a title, a 25 fps camera in a 30 fps show) shows the picture an earlier tick
// rendered instead of applying its effects and drawing its layers again. A kept picture is used
// only while everything it was made from is the same: the input's configuration (replaced on
// every edit), the LUT table it used and its base and layer pictures, which is all a rendering
// depends on (at whatever depth it was asked for). Configurations and pictures are watched, not
// held: one that is gone can never match, even when its memory holds another.
//
// Threads: the mixer thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/effects/lut.hpp"
#include "engine/watched.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

// Layers looked at per input.
inline constexpr std::size_t max_layers = 4;

// What one input's rendered picture is made from.
struct RenderSources {
  std::uint64_t id = 0;
  std::shared_ptr<const InputConfig> config;
  const LutLattice* lut = nullptr;  // none without a LUT or while it loads
  picture::SharedFrame base;
  std::array<picture::SharedFrame, max_layers> layers;  // none where a layer is skipped
};

class RenderedPictures {
 public:
  // The picture kept for exactly these sources, or none (and the input's outdated one is let go).
  picture::SharedFrame find(const RenderSources& sources);
  // Keeps `picture` as the input's rendering, in place of an earlier one.
  void keep(const RenderSources& sources, picture::SharedFrame picture);
  // Ends a tick: forgets the inputs this tick did not render (removed, or no longer shown).
  void end_tick();
  // Pictures kept.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t id = 0;
    Watched config;
    const LutLattice* lut = nullptr;
    Watched base;
    std::array<Watched, max_layers> layers;
    picture::SharedFrame picture;
    std::uint64_t asked = 0;  // the tick it was last rendered in
  };
  Entry* entry(std::uint64_t id);

  std::vector<Entry> entries_;
  std::uint64_t tick_ = 0;
};

}  // namespace zelvan::studio
