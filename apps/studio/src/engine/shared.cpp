/*
 * Works out how far a transition has run and looks inputs up by id. runtime takes the inputs lock
 * itself, while find_input relies on its caller to hold it.
 */
#include "engine/shared.hpp"

#include <algorithm>

namespace zelvan::studio {

float progress(const Transition& transition, std::chrono::steady_clock::time_point now) {
  using Seconds = std::chrono::duration<float>;
  // A start later than now counts as no time elapsed; 500 ms into a 2 s transition gives 0.25.
  const auto elapsed = std::max(now - transition.start, std::chrono::steady_clock::duration::zero());
  const float duration = std::max(std::chrono::duration_cast<Seconds>(transition.duration).count(), 0.001f);
  return std::min(std::chrono::duration_cast<Seconds>(elapsed).count() / duration, 1.0f);
}

Shared::Shared(const VideoSettings& video, Clock clock)
    : width(video.width), height(video.height), fps(video.fps), clock(std::move(clock)) {}

std::shared_ptr<MediaInput> Shared::runtime(std::uint64_t id) {
  auto list = inputs.lock();
  const Input* input = find_input(*list, id);
  return input ? input->runtime : nullptr;
}

// The pointer goes stale once the list changes, so use it only under the lock.
Input* find_input(std::vector<Input>& inputs, std::uint64_t id) {
  const auto it = std::ranges::find(inputs, id, &Input::id);
  return it == inputs.end() ? nullptr : &*it;
}

}  // namespace zelvan::studio
