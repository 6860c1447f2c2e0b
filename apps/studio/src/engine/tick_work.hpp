#pragma once
// What one mixer tick works on: built during the tick by its stages and dropped at its end.
// The picture stages (input rendering, composition) and the sound stages read and add to it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/effects/render.hpp"
#include "engine/repeated.hpp"
#include "engine/shared.hpp"
#include "engine/solids.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

struct TickWork {
  std::chrono::steady_clock::time_point start;  // the tick's clock reading
  // The instant the tick stands for on the show's clock: its picture is shown from then on, and
  // its sound, `sample_frames` frames, covers the time since the previous tick.
  std::chrono::steady_clock::time_point at;
  std::size_t sample_frames = 0;
  // What the inputs are asked for: the picture of `picture_time` (a period before `at`: the
  // instant the tick's sound starts) and the sound that ends at `at`, which each input moves to
  // start at the picture's own instant (SoundAlignment).
  std::chrono::steady_clock::time_point picture_time;

  // The running stinger's clip, kept for the tick's sound and picture (also in the tick in
  // which it ends).
  std::shared_ptr<MediaInput> stinger;

  // The switching and audio state as it was once the state had been advanced.
  EngineState snapshot;

  // The inputs pass.
  std::vector<std::uint64_t> ids;                                // in list order
  std::unordered_map<std::string, std::uint64_t> names;          // first in list order wins
  std::unordered_map<std::uint64_t, picture::SharedFrame> frames;  // latest raw picture
  std::unordered_map<std::uint64_t, Solid> solids;               // colour inputs, which have none
  std::unordered_map<std::uint64_t, std::shared_ptr<const InputConfig>> configs;
  // Pictures rendered in this tick, so that each input renders at most once.
  std::unordered_map<std::uint64_t, picture::SharedFrame> memo;
  // LUT files, loaded away from the tick and kept for the mixer thread's life: the mixer hands in
  // its own cache.
  std::shared_ptr<LutCache> luts = std::make_shared<LutCache>();
  // Inputs' pictures rendered in earlier ticks: the mixer hands in its own.
  std::shared_ptr<RenderedPictures> kept = std::make_shared<RenderedPictures>();
  // Picture memory, used again from tick to tick: the mixer hands in its own pool.
  std::shared_ptr<FramePool> pool = FramePool::make();
  // Reduced and stretched copies of pictures that come again: the mixer hands in its own.
  std::shared_ptr<RepeatedPictures> repeated = std::make_shared<RepeatedPictures>();
  // Full pictures of the colours on show: the mixer hands in its own.
  std::shared_ptr<SolidPictures> painted = std::make_shared<SolidPictures>();

  // Sound of the tick (`sample_frames`): interleaved stereo, one buffer per bus, and each
  // input's own processed sound for the outputs it feeds alone.
  std::array<std::vector<float>, bus_count> buses;
  std::unordered_map<std::uint64_t, std::vector<float>> input_sound;

  // The pictures composed in this tick; program and multiview are handed on as they are.
  picture::SharedFrame program;
  picture::SharedFrame preview;
  picture::SharedFrame multiview;  // none unless multiview is on

  // The input's picture for this tick as program, preview, overlays and input-fed outputs show
  // it (render_input), rendered at most once per tick and reused from an earlier tick while
  // unchanged; none when it has nothing to show.
  picture::SharedFrame rendered(std::uint64_t id) {
    return render_input(id, 0, RenderTables{frames, solids, configs, names, memo, *luts, *kept, *pool, *painted});
  }
};

}  // namespace zelvan::studio
