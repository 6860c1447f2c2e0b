#include "background/background.hpp"

#include <cstdlib>
#include <system_error>
#include <thread>

#include "zelvan/base/log.hpp"

namespace zelvan::titles::detail {

void start_detached(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    // Without threads no job could ever report back; carrying on would hang the interface.
    logger("zelvan_titles")->critical("cannot start a background job: {}", e.what());
    std::abort();
  }
}

}  // namespace zelvan::titles::detail
