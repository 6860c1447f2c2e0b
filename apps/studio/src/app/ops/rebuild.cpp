#include "app/ops/rebuild.hpp"

#include <algorithm>

#include "app/ops/refresh.hpp"
#include "app/ops/remote.hpp"
#include "app/studio.hpp"

namespace zelvan::studio {

void rebuild(Studio& s, VideoSettings video, std::vector<InputConfig> inputs) {
  // The remote-control server shares the old engine: it stops first, so that the old engine goes
  // (its outputs stopped, its mixer joined) as soon as the new one exists.
  s.remote.reset();
  s.engine = std::make_shared<Engine>(video, s.services.engine);
  for (auto& input : inputs) s.engine->add_input(std::move(input));
  for (std::size_t slot = 0; slot < s.settings.stingers.size(); ++slot) s.engine->set_stinger(slot, s.settings.stingers[slot]);
  // An open multiview window keeps its picture coming from the new mixer.
  s.engine->set_multiview(multiview_wanted(s.windows));

  s.thumbnails.clear();
  s.thumb_seq.clear();
  s.monitor_seq = Studio::no_monitor_seq;
  s.recording.reset();
  s.streams.clear();
  s.dazeraredid.clear();
  s.extras.clear();
  // The new engine counts its ids from 1 again: an old dismissal or banner would name a
  // different output.
  s.dismissed.clear();
  s.error.reset();
  s.error_output.reset();

  // The server reads the engine it was started with.
  restart_remote(s);
  refresh(s);
}

bool multiview_wanted(const std::map<ui::WindowId, OutWin>& windows) {
  return std::ranges::any_of(windows, [](const auto& w) { return w.second.kind == OutWindow::MultiView; });
}

}  // namespace zelvan::studio
