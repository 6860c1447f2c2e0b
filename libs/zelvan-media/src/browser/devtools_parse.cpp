#include "browser/devtools.hpp"
#include "browser/json_parser.hpp"

namespace zelvan::media::browser {

nlohmann::json parse_json(std::string_view text) {
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace zelvan::media::browser
