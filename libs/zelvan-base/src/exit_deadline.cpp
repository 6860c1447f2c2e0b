#include "zelvan/base/exit_deadline.hpp"

#include <cstdlib>
#include <thread>

#include "zelvan/base/log.hpp"

namespace zelvan {

void exit_after(std::chrono::milliseconds deadline, int status) {
  std::thread([deadline, status] {
    std::this_thread::sleep_for(deadline);
    logger("zelvan_base")
        ->warn(fmt::format("ending took longer than {} ms; exiting without the rest", deadline.count()));
    logger("zelvan_base")->flush();
    // Exit handlers and static destructors are what is stuck: end without them.
    std::_Exit(status);
  }).detach();
}

}  // namespace zelvan
