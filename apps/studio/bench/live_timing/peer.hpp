#pragma once
// GStreamer's own pipeline doing the studio's job on the same sources: each SRT source read by
// srtsrc and decoded, the first drawn over the second by `compositor`, the first's sound (as
// the studio's audio follows its program picture) through `audiomixer`, and the result encoded
// with the studio's own output descriptions: one SRT stream and one MP4 recording. What the
// compositor makes goes also to an appsink, the peer's program picture.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "live_timing/capture.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::studio::live_timing {

struct PeerSetup {
  std::array<std::uint16_t, 2> sources{};  // the senders' ports, the first on program
  media::OutputTarget stream;
  media::OutputConfig stream_config;
  media::OutputTarget record;
  media::OutputConfig record_config;
};

// The launch description; fails with the output descriptions' errors.
Result<std::string> peer_description(const PeerSetup& setup);

class Peer {
 public:
  // Program pictures are noted in `program`, which must outlive the peer.
  static Result<std::unique_ptr<Peer>> start(const PeerSetup& setup, ProgramLog& program);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Ends the stream and waits, at most 10 s, for the recording to be finished.
  void finish();
  std::int64_t started_ns() const { return started_ns_; }
  std::int64_t finished_ns() const { return finished_ns_; }

 private:
  explicit Peer(ProgramLog& program) : program_(program) {}
  static GstFlowReturn picture(GstElement* sink, gpointer self);

  ProgramLog& program_;
  media::gst::Pipeline pipeline_;
  std::int64_t started_ns_ = 0;
  std::int64_t finished_ns_ = 0;
};

}  // namespace zelvan::studio::live_timing
