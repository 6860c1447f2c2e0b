#pragma once
// The start-up of zelvan-titles that needs no Qt: the name it goes by and its logging.
#include <string>
#include <string_view>

namespace zelvan::titles {

inline constexpr std::string_view app_name = "zelvan-titles";

// "zelvan-titles <version>": the answer to --version and the first line of the log.
std::string name_and_version();

// Applies ZELVAN_LOG and ZELVAN_LOG_STYLE, then logs the name and version.
void start_logging();

}  // namespace zelvan::titles
