#pragma once
// The descriptor of each output target: its name, the end of its pipeline, the fields of its
// debug text, its secrets and what its bus watcher looks after. Every choice by target visits
// the target and asks its descriptor; the primary template is left undefined, so a target
// without a descriptor, or a descriptor without one of these, does not compile.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelvan/base/result.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::media::output {

// What a target's pipeline is built with.
struct PipelineBuild {
  const OutputConfig& config;
  const ElementProbe& installed;
  // Built to be logged and shown: every secret reads "****".
  bool shown = false;
};

// A file that an output records into.
struct RecordedFile {
  std::filesystem::path path;
  Container container = Container::Mp4;
};

template <class Target>
struct TargetDescriptor;

template <>
struct TargetDescriptor<OutputTarget::Record> {
  static constexpr std::string_view name = "Record";
  static Result<std::string> pipeline(const OutputTarget::Record& target, const PipelineBuild& build);
  static std::string debug_fields(const OutputTarget::Record& target);
  static std::vector<std::string_view> secrets(const OutputTarget::Record&) { return {}; }
  static std::optional<RecordedFile> recorded(const OutputTarget::Record& target) {
    return RecordedFile{target.path, target.container};
  }
  static constexpr bool network = false;
};

template <>
struct TargetDescriptor<OutputTarget::Stream> {
  static constexpr std::string_view name = "Stream";
  static Result<std::string> pipeline(const OutputTarget::Stream& target, const PipelineBuild& build);
  static std::string debug_fields(const OutputTarget::Stream& target);
  // The key, the URL's credentials and its SRT passphrase and stream id.
  static std::vector<std::string_view> secrets(const OutputTarget::Stream& target);
  static std::optional<RecordedFile> recorded(const OutputTarget::Stream&) { return std::nullopt; }
  static constexpr bool network = true;
};

template <>
struct TargetDescriptor<OutputTarget::Hls> {
  static constexpr std::string_view name = "Hls";
  // Creates the folder.
  static Result<std::string> pipeline(const OutputTarget::Hls& target, const PipelineBuild& build);
  static std::string debug_fields(const OutputTarget::Hls& target);
  static std::vector<std::string_view> secrets(const OutputTarget::Hls&) { return {}; }
  static std::optional<RecordedFile> recorded(const OutputTarget::Hls&) { return std::nullopt; }
  static constexpr bool network = false;
};

template <>
struct TargetDescriptor<OutputTarget::VirtualCamera> {
  static constexpr std::string_view name = "VirtualCamera";
  static Result<std::string> pipeline(const OutputTarget::VirtualCamera& target, const PipelineBuild& build);
  static std::string debug_fields(const OutputTarget::VirtualCamera& target);
  static std::vector<std::string_view> secrets(const OutputTarget::VirtualCamera&) { return {}; }
  static std::optional<RecordedFile> recorded(const OutputTarget::VirtualCamera&) { return std::nullopt; }
  static constexpr bool network = false;
};

template <>
struct TargetDescriptor<OutputTarget::Ndi> {
  static constexpr std::string_view name = "Ndi";
  static Result<std::string> pipeline(const OutputTarget::Ndi& target, const PipelineBuild& build);
  static std::string debug_fields(const OutputTarget::Ndi& target);
  static std::vector<std::string_view> secrets(const OutputTarget::Ndi&) { return {}; }
  static std::optional<RecordedFile> recorded(const OutputTarget::Ndi&) { return std::nullopt; }
  static constexpr bool network = false;
};

// Calls `f(descriptor, alternative)` with the descriptor of the target held.
template <class F>
decltype(auto) with_descriptor(const OutputTarget& target, F&& f) {
  return target.visit([&](const auto& alternative) -> decltype(auto) {
    return f(TargetDescriptor<std::remove_cvref_t<decltype(alternative)>>{}, alternative);
  });
}

// The file the target records into; none for the others.
inline std::optional<RecordedFile> recorded_file(const OutputTarget& target) {
  return with_descriptor(target, [](auto descriptor, const auto& t) { return descriptor.recorded(t); });
}

// `text` with each of `secrets` replaced by "****" in every form it takes in a description.
std::string mask_each(std::string_view text, const std::vector<std::string_view>& secrets);

}  // namespace zelvan::media::output
