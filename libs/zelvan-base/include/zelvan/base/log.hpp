#pragma once
// Logging shared by both programs: one spdlog logger per target ("zelvan_studio",
// "zelvan_media::input", …), filtered by ZELVAN_LOG and coloured per ZELVAN_LOG_STYLE.
//
// ZELVAN_LOG: comma-separated directives, each "level" (the default for every target) or
// "target=level"; a target directive also covers the targets below it ("zelvan_media" covers
// "zelvan_media::input"); the longest matching target wins. Default "info".
// ZELVAN_LOG_STYLE: "always", "never", anything else colours when stderr is a terminal.
//
// Hand a logger finished text, `log->warn(fmt::format("input failed: {}", text))`: spdlog's own
// formatting calls compile fmt's whole formatting engine again in every file that makes one
// (seconds of compile time each), where fmt::format calls the one in the fmt library.
#include <memory>
#include <optional>
#include <spdlog/logger.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvan {

struct LogFilter {
  spdlog::level::level_enum default_level = spdlog::level::info;
  std::vector<std::pair<std::string, spdlog::level::level_enum>> targets;

  spdlog::level::level_enum level_for(std::string_view target) const;
};

// Parses a ZELVAN_LOG value. Unknown levels and empty directives are ignored.
LogFilter parse_log_filter(std::string_view text);

// Reads ZELVAN_LOG and ZELVAN_LOG_STYLE and applies them to every logger, made or to come.
// Safe to call more than once; the last call holds.
void init_logging();

// The logger of `target`, created on first use with the current filter.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

}  // namespace zelvan
