// The engine's format is fixed when it is made, so a new format or a show of its own replaces
// the whole engine.
#include "app/studio.hpp"
#include "app/windows/update.hpp"

namespace zelvan::studio {

void Studio::rebuild(VideoSettings video, std::vector<InputConfig> inputs) {
  // The new engine exists before the old one goes (its outputs stopped, its mixer joined).
  engine = std::make_unique<Engine>(video, services.engine);
  for (auto& input : inputs) engine->add_input(std::move(input));
  for (std::size_t slot = 0; slot < settings.stingers.size(); ++slot) engine->set_stinger(slot, settings.stingers[slot]);
  // An open multiview window keeps its picture coming from the new mixer.
  engine->set_multiview(multiview_wanted(windows));

  thumbnails.clear();
  thumb_seq.clear();
  monitor_seq = no_monitor_seq;
  recording.reset();
  streams.clear();
  dazeraredid.clear();
  extras.clear();
  // The new engine counts its ids from 1 again: an old dismissal or banner would name a
  // different output.
  dismissed.clear();
  error.reset();
  error_output.reset();

  // The server reads the engine it was started with.
  restart_remote();
  refresh();
}

}  // namespace zelvan::studio
