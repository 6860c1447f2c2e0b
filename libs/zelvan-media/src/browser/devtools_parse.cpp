#include "browser/devtools.hpp"

namespace zelvan::media::browser {

nlohmann::json parse_json(std::string_view text) {
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace zelvan::media::browser
