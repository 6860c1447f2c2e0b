#pragma once
// The headphone feed on GStreamer: a small playback pipeline to the system's default audio
// output, into which the mixer pushes one period of interleaved stereo f32 at 48 kHz per tick.
// The pipeline stamps buffers as they arrive, keeps at most 200 ms queued (dropping the oldest
// when the sink falls behind) and plays without clock synchronisation. On a machine without a
// sound device the automatic sink falls back to one that discards the sound.
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "zelvan/base/result.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/studio/media.hpp"

namespace zelvan::studio {

class GstHeadphones final : public MediaHeadphones {
 public:
  GstHeadphones(media::gst::Element src, media::gst::Pipeline pipeline)
      : src_(std::move(src)), pipeline_(std::move(pipeline)) {}

  // Hands the sound to the pipeline as one buffer of little-endian f32 without time stamps.
  void push(std::span<const float> sound) override;

  const media::gst::Pipeline& pipeline() const { return pipeline_; }

 private:
  // The pipeline goes to NULL before either handle is released (members are destroyed in
  // reverse order).
  media::gst::Element src_;
  media::gst::Pipeline pipeline_;
};

// The fixed pipeline text, for 48 000 Hz stereo; its application source is named "src".
std::string headphone_pipeline_text();

// Parses `text`, takes its element "src" and sets it playing. Fails with the parser's
// message, "pipeline" when the text is not a pipeline (or has no "src"), or the reason the
// change to PLAYING failed.
Result<std::unique_ptr<GstHeadphones>> start_headphones(const std::string& text);

}  // namespace zelvan::studio
