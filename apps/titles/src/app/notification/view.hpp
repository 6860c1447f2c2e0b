#pragma once
// The notification line under the canvas.
#include "pieces.hpp"

namespace zelvan::titles::notification {

// The current notification; an empty line of the same height without one.
pieces::El view(const App& app);

}  // namespace zelvan::titles::notification
