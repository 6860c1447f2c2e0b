#pragma once
// Outputs: one running recording or stream of the program. Each is a GStreamer pipeline fed by
// two application sources, "vsrc" for RGBA pictures and "asrc" for interleaved stereo F32LE
// sound at 48 000 Hz, and ended by a file, a network sink, an HLS segmenter, a V4L2 loopback
// device or an NDI sender.
//
// Threads: `start_with` and `stop` run on the caller's thread; `push` runs on the mixer thread
// and must not be called from two threads at once. Each output has a detached bus-watcher thread
// (250 ms polls) for its whole life and, after `stop`, a detached stop-watcher thread that lives
// at most about 5 s. The status is the only state they share with the owner: one mutex held only
// to read or write the value, never across a GStreamer call.
//
// Secrets: a stream key and the credentials of a stream URL never reach a log line or an error
// text; they read "****" there.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_records.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media {

namespace output {

// Pictures that may wait for the video encoder; older ones are dropped.
inline constexpr std::uint64_t frames_waiting = 3;

// Quotes a text for a double-quoted launch-description value: `\` becomes `\\`, then `"`
// becomes `\"`.
std::string quote(std::string_view text);

// The launch description of a target. Creates an HLS folder; probes only "rtmp2sink" and
// "ndisink" (besides the encoders). Fails with the encoder errors, the URL check
// "URL must start with rtmp://, rtmps:// or srt://", the NDI absence or the folder's system error.
Result<std::string> pipeline_description(const OutputTarget& target, const OutputConfig& config,
                                         const ElementProbe& installed = element_installed);

// The description as it is logged and shown: built like `pipeline_description`, with the
// stream key, the URL credentials and the SRT passphrase and stream id as "****".
Result<std::string> shown_description(const OutputTarget& target, const OutputConfig& config,
                                      const ElementProbe& installed = element_installed);

// `text` with the target's stream key, URL credentials and SRT passphrase and stream id replaced
// by "****", in each form they take in a description: as typed, quoted, percent-encoded or
// percent-decoded.
std::string mask_secrets(std::string_view text, const OutputTarget& target);

class StatusCell;

}  // namespace output

class Output {
 public:
  // Builds, parses and plays the target's pipeline and starts its bus watcher; the status is
  // Starting. Errors: the description's errors, "output pipeline: <parser message>",
  // "not a pipeline", "start output: <the bus's reason>". A failed start leaves nothing running.
  static Result<Output> start_with(OutputTarget target, const OutputConfig& config);

  Output(Output&&) noexcept = default;
  Output& operator=(Output&&) noexcept;
  // Marks the output closed. An output still active is asked to stop first, so its pipeline is
  // never dropped while playing.
  ~Output();

  // One tick: the picture (lent to GStreamer without copying) and the tick's sound (interleaved
  // stereo), for the tick's instant `at` on the show's clock. Ignored unless Starting or Live.
  // Stamped from the clock, so that the output lasts as long as the show did whatever ticks were
  // given up: the picture at `at` less the first push's instant, for one frame period; the sound
  // as the samples since the first push, ending one frame period after the picture's stamp, and
  // moved to the clock's time when the two are more than a millisecond apart.
  void push(const picture::SharedFrame& frame, std::span<const float> sound, std::chrono::steady_clock::time_point at);

  // Ends an active output: Stopping, end of stream on both sources, and within about 5 s
  // Stopped (or Failed). Returns at once. Other states: only marks the output closed.
  void stop() const;

  OutputStatus status() const;
  const OutputTarget& target() const noexcept { return target_; }
  std::chrono::steady_clock::time_point started() const noexcept { return started_; }
  // The pipeline, for inspection; its state belongs to the output.
  const gst::Element& pipeline() const noexcept { return pipeline_; }
  // Pictures and sound sample frames pushed so far.
  std::uint64_t frames() const noexcept { return frames_; }
  std::uint64_t samples() const noexcept { return samples_; }

 private:
  Output(OutputTarget target, gst::Element pipeline, gst::Element vsrc, gst::Element asrc,
         std::shared_ptr<output::StatusCell> status, std::shared_ptr<std::atomic<bool>> closed,
         std::uint32_t fps);
  void release();

  OutputTarget target_;
  std::chrono::steady_clock::time_point started_;
  std::shared_ptr<output::StatusCell> status_;  // shared with the watchers; its own mutex
  gst::Element pipeline_;
  gst::Element vsrc_;
  gst::Element asrc_;
  std::shared_ptr<std::atomic<bool>> closed_;  // shared with the bus watcher
  std::optional<std::chrono::steady_clock::time_point> first_;  // pusher only: the first push's instant
  std::uint64_t frames_ = 0;                                    // pusher only
  std::uint64_t samples_ = 0;                                   // pusher only
  std::uint32_t fps_ = 30;
};

}  // namespace zelvan::media
