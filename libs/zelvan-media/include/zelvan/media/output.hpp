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
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "zelvan/media/frame.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_error.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media {

// Where the program goes.
struct OutputTarget {
  struct Record {
    std::filesystem::path path;
    Container container = Container::Mp4;
    friend bool operator==(const Record&, const Record&) = default;
  };
  // An RTMP, RTMPS or SRT stream; `key` may be empty.
  struct Stream {
    std::string url;
    std::string key;
    friend bool operator==(const Stream&, const Stream&) = default;
  };
  // An HLS playlist "live.m3u8" with its segments in `dir`.
  struct Hls {
    std::filesystem::path dir;
    friend bool operator==(const Hls&, const Hls&) = default;
  };
  // A V4L2 loopback device node such as "/dev/video10".
  struct VirtualCamera {
    std::string device;
    friend bool operator==(const VirtualCamera&, const VirtualCamera&) = default;
  };
  // An NDI source of that name.
  struct Ndi {
    std::string name;
    friend bool operator==(const Ndi&, const Ndi&) = default;
  };
  using Kind = std::variant<Record, Stream, Hls, VirtualCamera, Ndi>;

  template <typename T>
    requires std::constructible_from<Kind, T&&>
  OutputTarget(T&& where) : kind(std::forward<T>(where)) {}

  Kind kind;
  friend bool operator==(const OutputTarget&, const OutputTarget&) = default;
};

// The debug text: the alternative name and its fields in braces, e.g.
// `Record { path: "/v/a.mp4", container: Mp4 }`; a stream key and URL credentials read "****".
std::string describe(const OutputTarget& target);

// The format an output is started with.
struct OutputConfig {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fps = 30;  // never 0
  std::uint32_t bitrate_kbps = 0;
  std::uint32_t stream_delay_secs = 0;  // applied to Stream targets only
  Encoder encoder = Encoder::Cpu;
};

struct OutputStatus {
  enum Kind { Starting, Live, Stopping, Stopped, Failed };

  OutputStatus(Kind k = Starting) : kind(k) {}
  static OutputStatus failed(output::FriendlyError why) {
    OutputStatus s(Failed);
    s.message = std::move(why);
    return s;
  }

  // Active outputs accept pictures and sound.
  bool active() const noexcept { return kind == Starting || kind == Live; }

  Kind kind;
  output::FriendlyError message;  // set for Failed only
  friend bool operator==(const OutputStatus&, const OutputStatus&) = default;
};

namespace output {

// Quotes a text for a double-quoted launch-description value: `\` becomes `\\`, then `"`
// becomes `\"`.
std::string quote(std::string_view text);

// The launch description of a target. Creates an HLS folder; probes only "rtmp2sink" and
// "ndisink" (besides the encoders). Fails with the encoder errors, the URL check
// "URL must start with rtmp://, rtmps:// or srt://", the NDI absence or the folder's system error.
Result<std::string> pipeline_description(const OutputTarget& target, const OutputConfig& config,
                                         const ElementProbe& installed = element_installed);

// `text` with the target's stream key (also percent-encoded) and URL credentials replaced by
// "****".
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
  // stereo). Ignored unless Starting or Live. Pictures are stamped frames × ⌊10⁹ / fps⌋ ns, sound
  // sample frames × 10⁹ / 48 000 ns; each counter starts at 0 with the first push.
  void push(const SharedFrame& frame, std::span<const float> sound);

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
  std::uint64_t frames_ = 0;                   // pusher only
  std::uint64_t samples_ = 0;                  // pusher only
  std::uint32_t fps_ = 30;
};

}  // namespace zelvan::media
