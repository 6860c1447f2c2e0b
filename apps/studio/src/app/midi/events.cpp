/*
 * Drains the queued event names and turns each into either a newly learned binding or an action
 * handed back to the caller. Learning uses up the waiting action, so later names of the same batch
 * are looked up as usual, the new binding included.
 */
#include "app/midi/events.hpp"
#include "app/ops/settings.hpp"

#include <algorithm>
#include <utility>

namespace zelvan::studio::midi {

std::optional<Action> first_midi_binding(const AppSettings& settings, std::string_view name) {
  const auto found =
      std::ranges::find_if(settings.midi, [&](const auto& binding) { return binding.first == name; });
  if (found == settings.midi.end()) return std::nullopt;
  return found->second;
}

void learn_midi_binding(Studio& s, std::string name) {
  if (!s.learn) return;
  auto action = std::move(*s.learn);
  s.learn.reset();
  std::erase_if(s.settings.midi, [&](const auto& binding) { return binding.first == name; });
  s.settings.midi.emplace_back(std::move(name), std::move(action));
  save_settings(s);
  sync_settings_draft(s);
}

std::vector<Action> take_midi_events(Studio& s) {
  std::vector<Action> bound;
  for (auto& name : s.midi_events->drain()) {
    // Copied, because learning moves the name away on the next lines.
    s.last_midi = name;
    if (s.learn) {
      learn_midi_binding(s, std::move(name));
    } else if (auto action = first_midi_binding(s.settings, name)) {
      bound.push_back(std::move(*action));
    }
  }
  return bound;
}

}  // namespace zelvan::studio::midi
