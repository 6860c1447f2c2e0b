#pragma once
// The scopes' part of the refresh: new pictures from the program monitor frame.
#include "app/studio.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio::scopes {

// Called when the mixer has published new monitor frames. Only while the Scopes tab is shown,
// on every third tick and with a program frame, both pictures are remade together; otherwise
// the last ones stay.
void refresh(Studio& s, const picture::SharedFrame& program);

}  // namespace zelvan::studio::scopes
