/*
 * Turns an encoder family and a probe for installed elements into GStreamer element text. Each
 * family has a candidate list in order of preference; video_encoder takes the first installed one,
 * else falls back to x264enc or openh264enc, and fails when neither is there. video_description
 * then writes the choice with that element's own property names, because bit rate and key frame
 * spacing are spelled differently from one to the next. audio_encoder searches its own lists in
 * the same way.
 */
#include "zelvan/media/output_encoder.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <gst/gst.h>
#include <limits>

#include "zelvan/base/log.hpp"
#include "zelvan/media/gst.hpp"

namespace zelvan::media {

namespace {

// Indexed by the enumerator's value in name(), so the order here must match the order of the enum,
// and a new enumerator needs an entry.
constexpr std::array<std::string_view, 4> encoder_names = {"Cpu", "Nvidia", "IntelAmd", "System"};
constexpr std::array<std::string_view, 2> container_names = {"Mp4", "Mkv"};

constexpr std::array<std::string_view, 2> cpu_candidates = {"x264enc", "openh264enc"};
// Order is preference in this and the other candidate lists: the search stops at the first
// installed element, so moving an entry changes which encoder a machine uses.
constexpr std::array<std::string_view, 3> nvidia_candidates = {"nvh264enc", "nvcudah264enc", "nvd3d11h264enc"};
constexpr std::array<std::string_view, 5> intel_amd_candidates = {"vah264enc", "vah264lpenc", "qsvh264enc",
                                                                  "vaapih264enc", "amfh264enc"};
constexpr std::array<std::string_view, 3> system_candidates = {"mfh264enc", "vtenc_h264", "vtenc_h264_hw"};

// The description of a chosen video encoder; `gop` frames between key frames.
std::string video_description(std::string_view element, std::uint32_t kbps, std::uint32_t gop) {
  if (element == "x264enc")
    return fmt::format("x264enc bitrate={} tune=zerolatency speed-preset=veryfast key-int-max={}", kbps, gop);
  if (element == "openh264enc") {
    // The only candidate that takes bit/s; the property is 32-bit, so saturate instead of wrapping.
    const auto bps = std::min<std::uint64_t>(std::uint64_t{kbps} * 1000, std::numeric_limits<std::uint32_t>::max());
    return fmt::format("openh264enc bitrate={} gop-size={}", bps, gop);
  }
  if (element == "nvh264enc" || element == "nvcudah264enc" || element == "nvd3d11h264enc")
    return fmt::format("{} bitrate={} gop-size={} zerolatency=true", element, kbps, gop);
  if (element == "vah264enc" || element == "vah264lpenc")
    return fmt::format("{} bitrate={} key-int-max={}", element, kbps, gop);
  if (element == "vaapih264enc") return fmt::format("vaapih264enc bitrate={} keyframe-period={}", kbps, gop);
  if (element == "mfh264enc") return fmt::format("mfh264enc bitrate={} gop-size={} low-latency=true", kbps, gop);
  if (element == "vtenc_h264" || element == "vtenc_h264_hw")
    return fmt::format("{} bitrate={} max-keyframe-interval={} realtime=true", element, kbps, gop);
  // qsvh264enc and amfh264enc share one form.
  return fmt::format("{} bitrate={} gop-size={}", element, kbps, gop);
}

}  // namespace

std::string_view name(Encoder encoder) { return encoder_names[static_cast<std::size_t>(encoder)]; }
std::string_view name(Container container) { return container_names[static_cast<std::size_t>(container)]; }

std::string_view label_key(Encoder encoder) {
  switch (encoder) {
    case Encoder::Cpu: return "studio.encoder.cpu";
    case Encoder::Nvidia: return "studio.encoder.nvidia";
    case Encoder::IntelAmd: return "studio.encoder.intel_amd";
    case Encoder::System: return "studio.encoder.system";
  }
  return {};
}

std::string muxer(Container container) {
  if (container == Container::Mkv) return "matroskamux";
  // One-second fragments, each with its own index, so that a recording cut off by a crash plays
  // up to its last second; a finished one is made an ordinary file with its index first
  // (mp4_index.hpp). Nothing is reserved ahead and nothing passes through a temporary file.
  return "mp4mux fragment-duration=1000";
}

bool element_installed(std::string_view factory) {
  // The lookup returns a reference the caller must release, so the handle adopts it and drops it
  // once the result is known. The copy into a string supplies the terminating zero that a
  // string_view does not promise.
  return static_cast<bool>(
      gst::SharedHandle<GstElementFactory>::adopt(gst_element_factory_find(std::string(factory).c_str())));
}

std::span<const std::string_view> encoder_candidates(Encoder encoder) {
  switch (encoder) {
    case Encoder::Cpu: return cpu_candidates;
    case Encoder::Nvidia: return nvidia_candidates;
    case Encoder::IntelAmd: return intel_amd_candidates;
    case Encoder::System: return system_candidates;
  }
  return {};
}

bool is_available(Encoder encoder, const ElementProbe& installed) {
  const auto candidates = encoder_candidates(encoder);
  // True only for the family's own candidates. video_encoder can still succeed when this is false,
  // by way of its fallback.
  return std::any_of(candidates.begin(), candidates.end(), installed);
}

namespace output {

Result<std::string> video_encoder(Encoder encoder, std::uint32_t fps, std::uint32_t bitrate_kbps,
                                  const ElementProbe& installed, KeyFrames key_frames) {
  const auto candidates = encoder_candidates(encoder);
  std::string_view chosen;
  if (const auto it = std::find_if(candidates.begin(), candidates.end(), installed); it != candidates.end()) {
    chosen = *it;
  } else {
    if (installed("x264enc")) chosen = "x264enc";
    else if (installed("openh264enc")) chosen = "openh264enc";
    else return Error("no H.264 encoder installed");
    // Cpu's own list holds both fallbacks, so only the other families warn.
    if (std::find(candidates.begin(), candidates.end(), chosen) == candidates.end())
      logger("zelvan_media::output")
          ->warn(fmt::format("{} encoder not available, using {}", name(encoder), chosen));
  }
  const bool asked = key_frames == KeyFrames::WhenAsked;
  // The spacing is counted in frames: at 60 fps it is 120, a key frame every two seconds. With
  // WhenAsked it is 1200, twenty seconds, so the count is only a distant upper limit and the
  // requests set the rhythm.
  std::string description = video_description(chosen, bitrate_kbps, fps * (asked ? 20 : 2));
  if (asked) {
    // These two would otherwise add key frames of their own at scene changes, between the ones
    // asked for. The other elements keep their description as it is.
    if (chosen == "x264enc") description += " option-string=scenecut=0";
    else if (chosen == "openh264enc") description += " scene-change-detection=false";
  }
  return description;
}

Result<std::string> audio_encoder(const ElementProbe& installed) {
  for (std::string_view element : {"fdkaacenc", "avenc_aac", "voaacenc", "faac"}) {
    // The rate is in bit/s here, unlike the kbit/s of most video elements, so this is 160 kbit/s.
    if (installed(element)) return fmt::format("{} bitrate=160000", element);
  }
  // Tried only after the whole first list, and named without a bit rate, so these run at their
  // default.
  for (std::string_view element : {"mfaacenc", "vtenc_aac"}) {
    if (installed(element)) return std::string(element);
  }
  return Error("no AAC encoder installed");
}

}  // namespace output
}  // namespace zelvan::media
