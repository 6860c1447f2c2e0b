#pragma once
// What the engine uses of the media side: the running source of an input (`MediaInput`), a
// running recording or stream (`MediaOutput`), the headphone feed (`MediaHeadphones`) and the
// service that starts them (`Media`). The engine is written against these interfaces only, so
// it runs the same on the GStreamer runtimes and on synthetic sources in tests.
//
// Threads: a MediaInput is shared by the engine's operations (interface thread), the mixer and
// the source's own threads; every member is thread-safe and holds at most one of the source's
// own locks. A MediaOutput is pushed to by the mixer only, while its status changes on its own
// watch thread; the engine calls its other members under the `outputs` lock. MediaHeadphones
// are pushed to by the mixer and released by the engine, both under the `headphones` lock.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "zelvan/picture/frame.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/output_records.hpp"
#include "zelvan/media/source_kind.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::studio {

// The monotonic clock the engine reads for transition, stinger and output times. Tests give
// one they move by hand; it must be safe to call from any thread.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

class MediaInput {
 public:
  // Position and duration of the media.
  using Position = std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>;
  // Index (from 0) of the playlist item or slide on show, and the number of them.
  using Item = std::pair<std::uint32_t, std::uint32_t>;

  virtual ~MediaInput() = default;

  // Playback: a source without a pipeline (pictures, colours, titles) ignores these.
  // Sets the media playing, first rewinding it when it had ended.
  virtual void play() = 0;
  virtual void pause() = 0;
  // Clears the ended flag and seeks to the start; playing or paused stays as it was.
  virtual void restart() = 0;
  // Seeks to fraction (0 to 1) of the duration; nothing while the duration is unknown.
  virtual void seek_fraction(float fraction) = 0;
  // +1 next item, −1 previous item of a playlist or presentation; others ignore it.
  virtual void step(std::int32_t step) = 0;
  // None without a pipeline or while either is unknown.
  virtual std::optional<Position> position() const = 0;
  // The source has a pipeline whose present state is playing (asked without waiting).
  virtual bool playing() const = 0;
  // Sets the stop flag and takes the pipeline down to NULL; the source's threads end.
  virtual void stop() = 0;

  // Changes that keep the source running; they return at once and show once drawn, after the
  // source's build and any earlier change.
  virtual void set_looping(bool looping) = 0;
  virtual void set_title(const media::TitleSpec& title) = 0;
  virtual void set_template_values(const std::filesystem::path& path,
                                   const std::map<std::string, std::string>& values) = 0;

  // What the mixer takes at each tick, by the instants of the show's clock (the monotonic one)
  // that the source's pictures and sound belong to; the source holds them back by its own delay.
  // The latest picture, exactly the studio's size; none before the first one, and none from a
  // source that shows one colour.
  virtual picture::SharedFrame frame() const = 0;
  // The picture of `when`; the latest for a source whose pictures carry no instant. The mixer
  // asks once a tick, before the tick's sound, which the source aligns with the picture taken;
  // `when` is `lead` before the end of that sound.
  virtual picture::SharedFrame frame_at(std::chrono::steady_clock::time_point when, std::chrono::nanoseconds lead) = 0;
  // The colour a source shows over all of the studio's size (a colour input), which it holds
  // instead of a picture: the mixer paints it where it is shown. None for other sources.
  virtual std::optional<picture::PackedColor> solid_color() const = 0;
  // Adds × gain into `out` (interleaved stereo) the sound that ends at `end`: out.size() / 2
  // sample frames at 48 kHz, silence where the source has none for that time.
  virtual void mix_audio_until(std::chrono::steady_clock::time_point end, std::span<float> out, float gain) = 0;
  // Whether the media reached its end since the last call; reports each end once.
  virtual bool take_end_notice() = 0;

  // Status for the interface.
  virtual std::optional<std::string> error() const = 0;
  virtual bool has_audio() const = 0;
  virtual std::optional<Item> item() const = 0;
};

class MediaOutput {
 public:
  virtual ~MediaOutput() = default;
  // One tick of picture (shared, not copied) and interleaved stereo sound; ignored unless the
  // status is Starting or Live. `at` is the tick's instant on the show's clock: the picture is
  // shown from then on, and the sound covers the time since the previous tick.
  virtual void push(const picture::SharedFrame& frame, std::span<const float> sound,
                    std::chrono::steady_clock::time_point at) = 0;
  // Asks an active output to finish (Stopping, then Stopped or Failed on its own); returns at once.
  virtual void stop() = 0;
  virtual media::OutputStatus status() const = 0;
  virtual const media::OutputTarget& target() const = 0;
  // The monotonic instant at which it was started.
  virtual std::chrono::steady_clock::time_point started() const = 0;
};

// Sound to the system's default audio output, one period of interleaved stereo f32 at 48 kHz
// per tick, played as it comes without clock synchronisation. Releasing it stops the sound.
class MediaHeadphones {
 public:
  virtual ~MediaHeadphones() = default;
  virtual void push(std::span<const float> sound) = 0;
};

class Media {
 public:
  virtual ~Media() = default;
  // Starts the source of `kind` at width × height. Never fails: a source that cannot be built
  // keeps its reason as its error text. Never blocks: a source that reads files, opens devices
  // or waits on servers builds in the background, showing nothing until it is ready.
  virtual std::shared_ptr<MediaInput> start_input(const media::SourceKind& kind, std::uint32_t width,
                                                  std::uint32_t height) = 0;
  // Builds and starts an output pipeline, or gives the reason it could not.
  virtual Result<std::unique_ptr<MediaOutput>> start_output(const media::OutputConfig& config,
                                                                    const media::OutputTarget& target) = 0;
  // Starts the headphone feed, or gives the reason it could not.
  virtual Result<std::unique_ptr<MediaHeadphones>> start_headphones() = 0;
};

}  // namespace zelvan::studio
