#include "startup.hpp"

#include <fmt/format.h>

#include "zelvan/base/log.hpp"
#include "zelvan/media/version.hpp"

namespace zelvan::titles {

std::string name_and_version() { return fmt::format("{} {}", app_name, media::version); }

void start_logging() {
  init_logging();
  logger("zelvan_titles")->info(name_and_version());
}

}  // namespace zelvan::titles
