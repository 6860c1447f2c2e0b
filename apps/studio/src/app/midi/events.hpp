#pragma once
// What the interface thread does with the MIDI event names the watcher sends (watcher.hpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings.hpp"
#include "app/studio.hpp"
#include "zelvan/studio/actions.hpp"

namespace zelvan::studio::midi {

// The action of the first MIDI binding named exactly `name`. A hand-edited settings file can
// bind one name twice; only the first counts.
std::optional<Action> first_midi_binding(const AppSettings& settings, std::string_view name);

// Binds the action waiting in `learn` to the event name: it replaces every MIDI binding of that
// name, the settings are saved and an open settings dialog is brought up to date.
void learn_midi_binding(Studio& s, std::string name);

// Takes every waiting event name without blocking, oldest first. Each becomes `last_midi`;
// while an action waits to be learned the name is bound to it, otherwise the action of its
// first binding is collected. Returns the collected actions in order.
std::vector<Action> take_midi_events(Studio& s);

}  // namespace zelvan::studio::midi
