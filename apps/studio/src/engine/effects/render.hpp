#pragma once
// The picture of one input in a tick: its latest picture (or, for a sub-mix, its chosen
// source's picture) with the input's effects applied and its picture layers drawn on top.
//
// Runs on the mixer thread only, which owns the memo, the kept pictures and the LUT cache: no
// locks are taken but the cache's own.
// Input pictures are only read; every effect works on a picture taken from the frame pool.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "zelvan/studio/config.hpp"
#include "engine/effects/lut_cache.hpp"
#include "engine/effects/rendered.hpp"
#include "engine/frame_pool.hpp"
#include "engine/solids.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// What a tick hands the renderer. All but `luts` and `kept` live for one tick.
struct RenderTables {
  const std::unordered_map<std::uint64_t, picture::SharedFrame>& frames;  // latest raw pictures
  const std::unordered_map<std::uint64_t, Solid>& solids;              // colour inputs' colours
  const std::unordered_map<std::uint64_t, std::shared_ptr<const InputConfig>>& configs;
  const std::unordered_map<std::string, std::uint64_t>& names;  // first in list order wins
  std::unordered_map<std::uint64_t, picture::SharedFrame>& memo;  // rendered in this tick
  LutCache& luts;
  RenderedPictures& kept;  // rendered in earlier ticks
  FramePool& pool;         // memory of the rendered pictures and of the effects' scratch pictures
  SolidPictures& painted;  // full pictures of the colours rendered
};

// Sub-mix sources and layers are resolved down to this depth; deeper inputs are taken as
// their own latest picture without layers, which also ends cycles between inputs.
inline constexpr std::uint8_t max_render_depth = 2;

// The input's picture for this tick, or none when it has nothing to show (no configuration,
// no picture, a sub-mix choosing no usable source). Each input renders once per tick: a
// later call returns the memo's picture. With no effect and no layer the result is the very
// picture found in `frames`, or a colour input's full picture; with them, the picture kept
// from an earlier tick while all it was made from is unchanged. Never fails: a LUT is left out
// while it loads, and for good when it cannot be used (logged once).
picture::SharedFrame render_input(std::uint64_t id, std::uint8_t depth, const RenderTables& tables);

}  // namespace zelvan::studio
