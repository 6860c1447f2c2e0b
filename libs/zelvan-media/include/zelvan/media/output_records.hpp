#pragma once
// What describes an output without running one: where it goes (`OutputTarget`), the format it
// is started with (`OutputConfig`) and how it is doing (`OutputStatus`). Plain values with no
// GStreamer in them, so the engine's callers and the settings can hold them; the running
// output is in output.hpp.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "zelvan/base/one_of.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_error.hpp"

namespace zelvan::media {

// Where the program goes. Each target's settings are here; the rest of it (its name, the end of
// its pipeline, what its bus watcher looks after) is its descriptor in the output's sources.
struct OutputTargetKinds {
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
};
struct OutputTarget : OutputTargetKinds,
                      OneOf<OutputTargetKinds::Record, OutputTargetKinds::Stream, OutputTargetKinds::Hls,
                            OutputTargetKinds::VirtualCamera, OutputTargetKinds::Ndi> {
  using OneOf::OneOf;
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
  // Live streams: false while nobody receives what is sent (the connection to the receiver is
  // lost and the sink keeps trying to reconnect).
  bool received = true;
  friend bool operator==(const OutputStatus&, const OutputStatus&) = default;
};

}  // namespace zelvan::media
