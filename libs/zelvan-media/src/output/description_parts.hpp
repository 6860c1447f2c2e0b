#pragma once
// The pieces that the targets' pipelines and debug texts share: the application sources, the
// encoders, and texts of paths and strings.
#include <filesystem>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::media::output {

inline constexpr std::string_view mask = "****";

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// A string of the debug text in quotes, escaped so that it reads back unambiguously: `"` and `\`
// get a backslash, control characters read `\n`, `\r`, `\t` or `\u{1b}`.
std::string debug_string(std::string_view text);

// Every byte outside the URI's unreserved set as %XX, so a key cannot end the query value or
// add socket options of its own.
std::string percent_encode(std::string_view text);

// The "vsrc" picture source with its conversion, and the "asrc" sound source with its own.
std::string video_source(const OutputConfig& c);
std::string audio_source();
// The picture source converted to I420, ready for a video encoder.
std::string video_to_encoder(const OutputConfig& c);

struct Encoders {
  std::string video;
  std::string audio;
};
Result<Encoders> encoders(const OutputConfig& c, const ElementProbe& installed,
                          KeyFrames key_frames = KeyFrames::AlsoAtSceneChanges);

// Both sources encoded into the muxer "mux" that `sink` begins with.
std::string audio_video(const OutputConfig& c, const Encoders& enc, std::string_view sink);

}  // namespace zelvan::media::output
