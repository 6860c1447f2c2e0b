#pragma once
// The engine's mixer run by hand, one tick per call. Kept apart from the studio's headers: the
// engine's private record shares a name with the studio's view of it.
#include <memory>

#include "zelvan/studio/engine.hpp"

namespace zelvan::studio::testing {

class MixerSteps {
 public:
  // `engine` must have been made without its mixer thread, and must outlive this.
  explicit MixerSteps(const Engine& engine);
  ~MixerSteps();
  void tick();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::studio::testing
