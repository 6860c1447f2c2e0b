// Recordings and streams fed by the engine: starting, stopping, listing with pruning, and the
// multiview flag.
#include <algorithm>
#include <utility>

#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {
namespace {

using media::OutputStatus;

// A stopped output stays listed for its first second, so that an output that ends at once is
// still seen with its state.
constexpr std::chrono::seconds stopped_outputs_kept_for{1};

std::chrono::nanoseconds since(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now) {
  return std::max<std::chrono::nanoseconds>(now - start, std::chrono::nanoseconds::zero());
}

}  // namespace

Result<std::uint64_t> Engine::start_output_with(const media::OutputConfig& settings,
                                                       const media::OutputTarget& target, OutputSource source) {
  if (std::holds_alternative<OutputSource::Multiview>(source.value)) shared_->multiview_on.store(true, std::memory_order_relaxed);
  auto started = media_->start_output(settings, target);
  if (!started) return std::move(started).error();
  const std::uint64_t id = next_id_++;
  shared_->outputs.lock()->push_back(OutputSlot{std::move(source), std::move(*started), id, 0, {}});
  return id;
}

void Engine::stop_output(std::uint64_t id) {
  auto outputs = shared_->outputs.lock();
  const auto it = std::ranges::find(*outputs, id, &OutputSlot::id);
  if (it != outputs->end()) it->output->stop();
}

std::vector<OutputInfo> Engine::outputs() const {
  const auto now = shared_->now();
  auto outputs = shared_->outputs.lock();
  std::erase_if(*outputs, [&](const OutputSlot& slot) {
    return slot.output->status().kind == OutputStatus::Stopped &&
           since(slot.output->started(), now) > stopped_outputs_kept_for;
  });
  std::vector<OutputInfo> infos;
  infos.reserve(outputs->size());
  for (auto& slot : *outputs) {
    auto status = slot.output->status();
    auto elapsed = since(slot.output->started(), now);
    // A failed output's clock stops when it failed, instead of counting on as if on air.
    if (status.kind == OutputStatus::Failed && !slot.failed_after) slot.failed_after = elapsed;
    if (slot.failed_after) elapsed = *slot.failed_after;
    infos.push_back(OutputInfo{slot.source, std::move(status), slot.output->target(), elapsed, slot.id});
  }
  return infos;
}

bool Engine::is_any_output_active() const {
  auto outputs = shared_->outputs.lock();
  return std::ranges::any_of(*outputs, [](const OutputSlot& slot) { return slot.output->status().active(); });
}

void Engine::set_multiview(bool on) { shared_->multiview_on.store(on, std::memory_order_relaxed); }

}  // namespace zelvan::studio
