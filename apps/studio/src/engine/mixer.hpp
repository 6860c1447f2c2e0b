#pragma once
// The mixer: the engine's clock. Its thread ("mixer") runs one tick per frame period until the
// engine clears `running`; each tick moves the switching state on, takes the inputs' pictures
// and reports, mixes the sound, composes program, preview and multiview, feeds the outputs,
// publishes the monitor pictures and keeps its statistics.
//
// A tick is the sequence of named steps `tick` calls, over a `TickWork` that lives for one tick;
// each step takes the locks it needs in the order of shared.hpp. Stages read the time from the shared
// record's clock, so tests that step a Mixer with a clock of their own get exact transition times; the
// thread's pacing always follows the system's monotonic clock. The pixel work runs in the
// mixer's own task arena, so busy workers elsewhere (titles rendering) cannot make it late.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/audio/buses.hpp"
#include "engine/frame_pool.hpp"
#include "engine/shared.hpp"
#include "engine/tick_work.hpp"
#include "engine/watched.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {

// The size of a reduced picture `target` pixels wide, keeping the aspect of width × height:
// even sides of at least 2 (640 × 360 and 224 × 126 at 1920 × 1080).
std::pair<std::uint32_t, std::uint32_t> reduced_size(std::uint32_t width, std::uint32_t height, std::uint32_t target);

// When a tick happens: the instant it stands for on the show's clock, and the frame periods
// from the previous tick's instant to it (more than one after ticks were given up).
struct TickTime {
  std::chrono::steady_clock::time_point at;
  std::uint32_t periods = 1;
};

class Mixer {
 public:
  explicit Mixer(std::shared_ptr<Shared> shared);
  ~Mixer();

  // One tick at `time`; its sound covers `time.periods` periods, at most a second.
  void tick(TickTime time);
  // One tick of one period at the shared record's clock reading (tests step the mixer so).
  void tick();
  // The memory of the tick's pictures.
  const FramePool& frame_pool() const { return *pool_; }

 private:
  void advance(TickWork& work);
  void snapshot(TickWork& work);
  // Under one hold of the `inputs` lock: every input's id, name, configuration, latest picture,
  // end notice and sound.
  void take_inputs(TickWork& work);
  void mix_sound(TickWork& work);
  void compose(TickWork& work);
  void push_outputs(TickWork& work);
  void feed_headphones(const TickWork& work);
  void publish_monitors(TickWork& work);
  // Every few ticks: each input's thumbnail from its picture as rendered in this tick, else its
  // latest picture or its colour; kept while that is unchanged.
  void remake_thumbnails(const TickWork& work);
  void count_statistics(const TickWork& work);

  std::shared_ptr<Shared> shared_;
  const float ramp_step_;  // overlay and fade-to-black change per tick: a full fade takes 0.5 s
  const std::chrono::nanoseconds period_;
  const std::pair<std::uint32_t, std::uint32_t> monitor_size_;
  const std::pair<std::uint32_t, std::uint32_t> thumbnail_size_;
  const picture::SharedFrame black_;  // wherever an input has no picture
  const std::shared_ptr<FramePool> pool_ = FramePool::make();  // rendered, program and multiview memory
  SoundMixer sound_;                // with the inputs' audio-effect state across ticks
  // The pixel work is bound by memory bandwidth, which a few threads already fill; more
  // threads only stall on memory and spin between the tick's stages, costing CPU for no time.
  static constexpr int arena_threads = 4;
  TaskArena arena_{arena_threads};
  const std::shared_ptr<RepeatedPictures> repeated_ = std::make_shared<RepeatedPictures>();
  const std::shared_ptr<LutCache> luts_ = std::make_shared<LutCache>();  // LUT files read so far
  const std::shared_ptr<RenderedPictures> kept_ = std::make_shared<RenderedPictures>();
  const std::shared_ptr<SolidPictures> painted_ = std::make_shared<SolidPictures>();  // colours on show
  // The thumbnails last published, each with the picture it was reduced from or the colour it
  // was painted in.
  struct Thumbnail {
    Watched source;
    std::optional<picture::PackedColor> color;
    picture::SharedFrame picture;
  };
  std::unordered_map<std::uint64_t, Thumbnail> thumbnails_;
  std::uint64_t ticks_ = 0;
  std::chrono::steady_clock::time_point window_start_;  // of the statistics
  std::uint32_t window_frames_ = 0;
};

// The thread body: ticks paced on the monotonic clock (Pacer) while `running` is set.
void mixer_loop(const std::shared_ptr<Shared>& shared);

}  // namespace zelvan::studio
