#pragma once
// Making the settings dialog's copy live.
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

// In this order: stinger slots that differ go to the engine; the copy becomes the live
// settings except the video format and the bindings (learning changes those live); a new
// format rebuilds the engine with the current inputs, or, while an output runs, stays a
// wish with a toast; the settings are saved.
void apply_settings(Studio& s, AppSettings edited);

}  // namespace zelvan::studio::dialogs
