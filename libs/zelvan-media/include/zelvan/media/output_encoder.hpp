#pragma once
// The encoder and container vocabulary that outputs share with the settings and the interface:
// the user's H.264 encoder family and recording container, their stored names, and the choice
// of concrete GStreamer encoder elements with their properties.
//
// Element lookups go through an ElementProbe so the choices can be exercised against any set of
// installed plugins; the default probe asks GStreamer's registry (gst_init must have run).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan::media {

// The preferred H.264 encoder family. The default is Cpu.
enum class Encoder { Cpu, Nvidia, IntelAmd, System };

// The recording container. The default is Mp4.
enum class Container { Mp4, Mkv };

// The stored and debug name: "Cpu", "Nvidia", "IntelAmd", "System"; "Mp4", "Mkv". The JSON
// forms are in output_encoder_json.hpp.
std::string_view name(Encoder encoder);
std::string_view name(Container container);

// The settings dialog's label key ("studio.encoder.cpu", …).
std::string_view label_key(Encoder encoder);

// The muxer description of a container: "matroskamux", or an "mp4mux" that keeps the file
// playable up to its last second should the program die while recording.
std::string muxer(Container container);

// Whether an element factory of that name is installed.
using ElementProbe = std::function<bool(std::string_view factory)>;
bool element_installed(std::string_view factory);

// The element factory names of a family, in the order they are tried.
std::span<const std::string_view> encoder_candidates(Encoder encoder);

// A family is available when at least one of its candidates is installed.
bool is_available(Encoder encoder, const ElementProbe& installed = element_installed);

namespace output {

// Where the encoder puts key frames: every two seconds, and also at scene changes where it
// detects them (the software encoders); or only where asked (HLS, whose segments each begin with
// one and are all to be of the same length), with one every twenty seconds in case none is.
enum class KeyFrames { AlsoAtSceneChanges, WhenAsked };

// The video encoder description (one element with its properties) for the first installed
// candidate of `encoder`, else x264enc, else openh264enc (logging the fallback as a warning on
// "zelvan_media::output"). Fails with "no H.264 encoder installed".
Result<std::string> video_encoder(Encoder encoder, std::uint32_t fps, std::uint32_t bitrate_kbps,
                                  const ElementProbe& installed = element_installed,
                                  KeyFrames key_frames = KeyFrames::AlsoAtSceneChanges);

// The AAC encoder description of the first installed candidate, at 160 kbit/s where the element
// takes a bit rate. Fails with "no AAC encoder installed".
Result<std::string> audio_encoder(const ElementProbe& installed = element_installed);

}  // namespace output
}  // namespace zelvan::media
