#include "export/sequence.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "timeline/timeline.hpp"
#include "zelvan/picture/image_file.hpp"
#include "zelvan/media/render.hpp"

namespace zelvan::titles {
namespace {

// A frame count from a float product: negative and NaN give 0, too large the largest count.
std::uint32_t frame_count(float frames) {
  frames = std::ceil(frames);
  if (!(frames > 0)) return 0;
  if (frames >= float(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return std::uint32_t(frames);
}

}  // namespace

SequenceLength sequence_length(const media::Template& tmpl) {
  if (tmpl.layers.empty()) return {.entry_frames = 30, .exit_frames = 3, .hold = 1.0f};
  const float hold = largest_entry_term(tmpl) + 1.0f;
  return {.entry_frames = frame_count(hold * export_rate),
          .exit_frames = frame_count((largest_exit_term(tmpl) + 0.1f) * export_rate),
          .hold = hold};
}

std::string frame_file_name(std::uint32_t index) { return fmt::format("frame_{:05}.png", std::uint64_t(index) + 1); }

std::variant<std::uint32_t, std::string> export_sequence(const std::filesystem::path& folder,
                                                         const media::Template& tmpl,
                                                         const media::FieldValues& values,
                                                         std::int64_t start_ms) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "creating the folder " + folder.string() + ": " + error.message();
  const SequenceLength length = sequence_length(tmpl);
  const std::uint64_t total = std::uint64_t(length.entry_frames) + length.exit_frames;
  const std::uint64_t frame_bytes = std::uint64_t(export_width) * export_height * 4;
  for (std::uint64_t i = 0; i < total; ++i) {
    const float t = float(i) / export_rate;
    media::Timeline timeline{.in_elapsed = t, .out_elapsed = std::nullopt, .now_ms = start_ms + std::int64_t(t * 1000.0f)};
    if (i >= length.entry_frames) timeline.out_elapsed = t - length.hold;
    auto frame = media::render_timeline(tmpl, values, export_width, export_height, timeline);
    if (!frame || frame->data.size() < frame_bytes) return std::string("bad frame");
    if (auto written = picture::write_image_file(*frame, folder / frame_file_name(std::uint32_t(i))); !written)
      return written.error().to_string();
  }
  // Two of the largest counts would not fit the result: it saturates.
  return std::uint32_t(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace zelvan::titles
