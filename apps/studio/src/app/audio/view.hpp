#pragma once
// The side panel beside the inputs: a row of four tabs (Mixer, Buses, Scopes, Alerts) over the
// chosen tab's content, in a 470-wide panel. The Mixer and Buses contents are here; Scopes and
// Alerts come from their own areas.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::audio {

// The tab row is mirrored in a right-to-left language.
pieces::El side_panel(const Studio& studio);

// A strip for every input that carries sound or is a microphone or system sound, in input
// order in a row that scrolls sideways (never mirrored), and the master strip beside it.
pieces::El audio_mixer(const Studio& studio);

// Strips for buses A to G, then the headphone block: on/off, what they carry, their volume.
pieces::El buses_panel(const Studio& studio);

}  // namespace zelvan::studio::audio
