// What the mixer publishes for the interface and the remote server (monitor pictures and
// statistics), and the telestrator drawing it puts over program.
#include <utility>

#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {

Monitors Engine::monitors() const { return *shared_->monitors.lock(); }

picture::SharedFrame Engine::program_frame() const { return shared_->monitors.lock()->program_full; }

EngineStats Engine::stats() const { return *shared_->stats.lock(); }

void Engine::add_stroke(Stroke stroke) {
  const auto strokes = shared_->strokes.lock();
  if (strokes->size() >= max_strokes) strokes->erase(strokes->begin(), strokes->end() - (max_strokes - 1));
  strokes->push_back(std::move(stroke));
}

void Engine::clear_drawing() { shared_->strokes.lock()->clear(); }

std::vector<Stroke> Engine::strokes() const { return *shared_->strokes.lock(); }

}  // namespace zelvan::studio
