// An NDI source on the local network.
#include <fmt/format.h>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {

using Descriptor = TargetDescriptor<OutputTarget::Ndi>;

Result<std::string> Descriptor::pipeline(const OutputTarget::Ndi& target, const PipelineBuild& build) {
  // Asked before the description is built, so a missing plugin gives an error that says what to
  // install.
  if (!build.installed("ndisink"))
    return Error("NDI is not installed (install the NDI runtime and the GStreamer NDI plugin)");
  // Nothing is encoded: raw UYVY pictures and F32LE sound meet in the combiner `c`, whose single
  // output feeds the sink.
  return fmt::format(
      "ndisinkcombiner name=c ! ndisink ndi-name=\"{}\" {} ! video/x-raw,format=UYVY ! c.video {} ! "
      "audio/x-raw,format=F32LE ! c.audio",
      quote(target.name), video_source(build.config), audio_source());
}

std::string Descriptor::debug_fields(const OutputTarget::Ndi& target) {
  return fmt::format("name: {}", debug_string(target.name));
}

}  // namespace zelvan::media::output
