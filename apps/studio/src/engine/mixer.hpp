#pragma once
// The mixer: the engine's clock. Its thread ("mixer") runs one tick per frame period until the
// engine clears `running`; each tick moves the switching state on, takes what the inputs
// report and publishes the result.
//
// A tick is a sequence of stages over a `TickWork` that lives for one tick; each stage takes
// the locks it needs in the order of shared.hpp. Stages read the time from the shared record's
// clock, so tests that step a Mixer with a clock of their own get exact transition times; the
// thread's pacing always follows the system's monotonic clock.
#include <chrono>
#include <memory>

#include "engine/shared.hpp"

namespace zelvan::studio {

class Mixer {
 public:
  explicit Mixer(std::shared_ptr<Shared> shared);

  // One tick.
  void tick();

 private:
  // What one tick works on.
  struct TickWork {
    std::chrono::steady_clock::time_point start;  // the tick's clock reading
    // The running stinger's clip, kept for the tick's sound and picture.
    std::shared_ptr<MediaInput> stinger;
  };

  void advance(TickWork& work);
  void take_input_reports(TickWork& work);
  void publish(TickWork& work);

  std::shared_ptr<Shared> shared_;
  const float ramp_step_;  // overlay and fade-to-black change per tick: a full fade takes 0.5 s
};

// The thread body: ticks paced on the monotonic clock while `running` is set.
void mixer_loop(const std::shared_ptr<Shared>& shared);

}  // namespace zelvan::studio
