#pragma once
// The messages the property panel sends, written out as short texts so that tables of expected
// messages read plainly: "Size 42", "Color 47,124,246,128 Main", "AnimDelay out 0.5",
// "BoundsText 0 x 12.5", "ColorHex #12 Border", "ChangeImage".
#include <string>

#include "message.hpp"

namespace zelvan::titles::testing {

// Compiled once, in messages.cpp: it sees every alternative of the message and of the edit.
std::string describe(const Message& message);

}  // namespace zelvan::titles::testing
