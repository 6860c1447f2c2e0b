/*
 * Forks children that spin until they are killed or time out, and reads the system's load average.
 */
#include "live_timing/load.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace zelvan::studio::live_timing {

// Construct it on a thread that outlives it: the parent-death signal fires when the forking thread
// ends.
BusyCores::BusyCores(unsigned count, std::chrono::seconds limit) {
  const pid_t parent = getpid();
  for (unsigned i = 0; i < count; ++i) {
    const pid_t child = fork();
    if (child < 0) break;
    if (child == 0) {
      // Only async-signal-safe calls here: the parent has other threads.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // A parent that died before prctl would send no signal; the changed parent pid shows it.
      if (getppid() != parent) _exit(0);
      timespec start{}, now{};
      clock_gettime(CLOCK_MONOTONIC, &start);
      volatile unsigned long spin = 0;
      do {
        for (int n = 0; n < 1'000'000; ++n) spin = spin + 1;
        clock_gettime(CLOCK_MONOTONIC, &now);
      } while (now.tv_sec - start.tv_sec < limit.count());
      _exit(0);
    }
    children_.push_back(child);
  }
}

BusyCores::~BusyCores() {
  // Killing all before the first wait stops them together; waitpid then reaps them.
  for (const pid_t child : children_) kill(child, SIGKILL);
  for (const pid_t child : children_) waitpid(child, nullptr, 0);
}

double load_average() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  return load;
}

}  // namespace zelvan::studio::live_timing
