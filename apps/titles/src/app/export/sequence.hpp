#pragma once
// A template's whole life as numbered PNG frames at 30 per second: its entry animation, a
// one-second hold and its exit, rendered at 1920 × 1080 from copies the interface no longer
// touches.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "zelvan/media/template.hpp"

namespace zelvan::titles {

inline constexpr std::uint32_t export_width = 1920;
inline constexpr std::uint32_t export_height = 1080;
inline constexpr float export_rate = 30;

struct SequenceLength {
  std::uint32_t entry_frames = 0;  // frames before the exit starts
  std::uint32_t exit_frames = 0;
  float hold = 0;  // seconds from take-in to take-out
};

SequenceLength sequence_length(const media::Template& tmpl);

// "frame_00001.png" for index 0.
std::string frame_file_name(std::uint32_t index);

// Writes every frame into `folder` (made with its parents), replacing files of the same names,
// with clocks running from `start_ms`. The frame count, or the first failure's text; frames
// written before a failure stay.
std::variant<std::uint32_t, std::string> export_sequence(const std::filesystem::path& folder,
                                                         const media::Template& tmpl,
                                                         const media::FieldValues& values,
                                                         std::int64_t start_ms);

}  // namespace zelvan::titles
