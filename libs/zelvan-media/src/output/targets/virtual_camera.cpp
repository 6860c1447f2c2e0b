// A V4L2 loopback device that other programs open as a camera.
#include <fmt/format.h>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {

using Descriptor = TargetDescriptor<OutputTarget::VirtualCamera>;

Result<std::string> Descriptor::pipeline(const OutputTarget::VirtualCamera& target, const PipelineBuild& build) {
  // With sync=false both sinks take data as it comes instead of waiting for its time on the clock.
  // A V4L2 device carries no sound, so the audio branch ends in a fakesink that throws it away.
  return fmt::format("{} ! video/x-raw,format=YUY2 ! v4l2sink device=\"{}\" sync=false {} ! fakesink sync=false",
                     video_source(build.config), quote(target.device), audio_source());
}

std::string Descriptor::debug_fields(const OutputTarget::VirtualCamera& target) {
  return fmt::format("device: {}", debug_string(target.device));
}

}  // namespace zelvan::media::output
