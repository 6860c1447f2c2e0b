#pragma once
// Other programs keeping every core busy: one child process per core, each spinning, for the
// life of the object (and never beyond `limit`, nor beyond this process).
#include <chrono>
#include <sys/types.h>
#include <vector>

namespace zelvan::studio::live_timing {

class BusyCores {
 public:
  BusyCores(unsigned count, std::chrono::seconds limit);
  ~BusyCores();
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> children_;
};

// The one-minute load average, as /proc/loadavg gives it; 0 when unknown.
double load_average();

}  // namespace zelvan::studio::live_timing
