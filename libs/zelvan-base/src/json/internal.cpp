#include "json/internal.hpp"

namespace zelvan::json::internal {

std::string location_text(const std::vector<detail::Level>& levels) {
  std::string out;
  for (const auto& level : levels) {
    switch (level.segment) {
      case detail::Level::Segment::None:
        break;
      case detail::Level::Segment::Key:
        if (!out.empty()) out += '.';
        out += level.key;
        break;
      case detail::Level::Segment::Index:
        out += '[';
        out += std::to_string(level.count - 1);
        out += ']';
        break;
    }
  }
  return out;
}

}  // namespace zelvan::json::internal
