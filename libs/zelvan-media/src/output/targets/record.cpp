// Recordings: an MP4 or Matroska file.
#include <fmt/format.h>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {

using Descriptor = TargetDescriptor<OutputTarget::Record>;

Result<std::string> Descriptor::pipeline(const OutputTarget::Record& target, const PipelineBuild& build) {
  // A missing encoder ends here with its own error, before any description is made.
  auto enc = encoders(build.config, build.installed);
  if (!enc) return std::move(enc).error();
  // The muxer is named `mux`, as in the stream target, which also hands its sink to audio_video.
  // The path is quoted because it stands between double quotes in the description.
  return audio_video(build.config, *enc,
                     fmt::format("{} name=mux ! filesink location=\"{}\"", muxer(target.container),
                                 quote(path_text(target.path))));
}

std::string Descriptor::debug_fields(const OutputTarget::Record& target) {
  return fmt::format("path: {}, container: {}", debug_string(path_text(target.path)), media::name(target.container));
}

}  // namespace zelvan::media::output
