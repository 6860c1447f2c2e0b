#pragma once
// The data job: fetch or read a source's document and parse it into a table. Runs on a
// background thread with its own copy of the source.
#include <chrono>
#include <string>
#include <variant>

#include "data/source.hpp"
#include "data/table.hpp"
#include "zelvan/media/http.hpp"

namespace zelvan::titles::data {

inline constexpr media::HttpLimits http_limits{std::chrono::seconds(10), 32u << 20};

// A local document larger than this is refused rather than read (the same 32 MiB a network
// document may have).
inline constexpr std::uint64_t max_file_bytes = 32u << 20;

// The source's table, or the error text (the HTTP client's, the system's for a file, or the
// parser's).
std::variant<Table, std::string> load(const Source& source, media::HttpLimits limits = http_limits);

}  // namespace zelvan::titles::data
