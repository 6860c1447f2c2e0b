#include "mixer_steps.hpp"

#include "engine/mixer.hpp"
#include "engine/shared.hpp"

namespace zelvan::studio::testing {

struct MixerSteps::Impl {
  Mixer mixer;
};

MixerSteps::MixerSteps(const Engine& engine) : impl_(new Impl{Mixer(shared_of(engine))}) {}
MixerSteps::~MixerSteps() = default;
void MixerSteps::tick() { impl_->mixer.tick(); }

}  // namespace zelvan::studio::testing
