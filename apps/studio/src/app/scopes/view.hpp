#pragma once
// The Scopes tab of the side panel: the waveform across the panel and the vectorscope below it.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::scopes {

// "…" until the refresh has made the first pictures.
pieces::El view(const Studio& studio);

}  // namespace zelvan::studio::scopes
