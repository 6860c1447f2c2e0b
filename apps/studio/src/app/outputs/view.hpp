#pragma once
// The bottom bar: the add-input button, the status area (status_area.hpp), then the switches of
// the extra outputs and the per-input recording, recording and streaming buttons.
#include "app/outputs/status_area.hpp"
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::outputs {

pieces::El bottom_bar(const Studio& studio);

}  // namespace zelvan::studio::outputs
