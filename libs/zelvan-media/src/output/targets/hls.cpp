// LAN live: an HLS playlist and its segments in a folder.
#include <fmt/format.h>
#include <system_error>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media::output {

using Descriptor = TargetDescriptor<OutputTarget::Hls>;

Result<std::string> Descriptor::pipeline(const OutputTarget::Hls& target, const PipelineBuild& build) {
  std::error_code ec;
  std::filesystem::create_directories(target.dir, ec);
  if (ec) return Error(ec.message());
  auto enc = encoders(build.config, build.installed, KeyFrames::WhenAsked);
  if (!enc) return std::move(enc).error();
  const std::string dir = path_text(target.dir);
  // Every segment begins with a key frame and the encoder "venc" makes one only when asked,
  // every two seconds by the pictures' time (output.cpp): the segmenter asking as well put a
  // second one a frame after each, and every other segment held a single frame; a key frame
  // at a cut would end a segment early; counted in frames, dropped pictures stretch segments.
  return fmt::format(
      "hlssink2 name=hls location=\"{}\" playlist-location=\"{}\" target-duration=2 max-files=10 playlist-length=6 "
      "send-keyframe-requests=false "
      "{} ! {} name=venc ! video/x-h264,profile=main ! h264parse ! hls.video {} ! {} ! "
      "aacparse ! hls.audio",
      quote(dir + "/segment%05d.ts"), quote(dir + "/live.m3u8"), video_to_encoder(build.config), enc->video,
      audio_source(), enc->audio);
}

std::string Descriptor::debug_fields(const OutputTarget::Hls& target) {
  return fmt::format("dir: {}", debug_string(path_text(target.dir)));
}

}  // namespace zelvan::media::output
