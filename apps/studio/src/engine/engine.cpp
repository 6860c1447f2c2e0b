#include "zelvan/studio/engine.hpp"

#include "engine/shared.hpp"

#include <system_error>
#include <utility>

#include "engine/gst_media.hpp"
#include "engine/mixer.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::studio {
namespace {

Clock monotonic_or(Clock clock) {
  if (clock) return clock;
  return [] { return std::chrono::steady_clock::now(); };
}

// Stops every runtime of a list that the caller holds locked.
template <typename List, typename RuntimeOf>
void stop_all(List& list, RuntimeOf runtime_of) {
  for (auto& entry : list)
    if (const auto& runtime = runtime_of(entry)) runtime->stop();
}

}  // namespace

Engine::Engine(const VideoSettings& video, EngineServices services)
    : shared_(std::make_shared<Shared>(video, monotonic_or(std::move(services.clock)))),
      media_(services.media ? std::move(services.media) : gstreamer_media()) {
  if (!services.mixer_thread) return;
  try {
    mixer_.emplace([shared = shared_] { mixer_loop(shared); });
  } catch (const std::system_error& e) {
    // The engine still takes every operation; it only makes no pictures, sound or outputs.
    logger("zelvan_studio")->error(fmt::format("mixer thread: {}", e.what()));
  }
}

Engine::~Engine() {
  // Outputs first, so that they get their end of stream while the mixer may still feed them.
  {
    auto outputs = shared_->outputs.lock();
    for (auto& slot : *outputs) slot.output->stop();
  }
  shared_->running.store(false, std::memory_order_relaxed);
  if (mixer_) mixer_->join();
  shared_->headphones.lock()->reset();
  {
    auto inputs = shared_->inputs.lock();
    stop_all(*inputs, [](const Input& input) { return input.runtime; });
  }
  auto stingers = shared_->stingers.lock();
  stop_all(*stingers, [](const std::optional<StingerSlot>& slot) {
    return slot ? slot->runtime : std::shared_ptr<MediaInput>();
  });
}

std::shared_ptr<MediaInput> Engine::runtime(std::uint64_t id) const { return shared_->runtime(id); }

std::shared_ptr<Shared> shared_of(const Engine& engine) { return engine.shared_; }

}  // namespace zelvan::studio
