#pragma once
// The switching state the remote control serves: one compact JSON object whose members, in the
// document and in each input object, stand in byte order of their names.
#include <string>

#include "app/studio.hpp"

namespace zelvan::studio::alerts {

// fadeToBlack, inputs (id, mute, name, number from 1), overlays (an id for each slot that is
// on, else null), preview, program, recording, stingers (one per settings slot), streaming.
// A name that is not valid UTF-8 is written with replacement characters.
std::string state_document(const Studio& s);

// Hands the server a fresh document; the remote context's lock is held only for the swap.
// Nothing while the remote control is off.
void publish_state(Studio& s);

}  // namespace zelvan::studio::alerts
