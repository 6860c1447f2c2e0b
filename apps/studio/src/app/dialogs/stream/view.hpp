#pragma once
// The stream dialog's body: a card per streaming destination (on or off, platform, address,
// masked key), the stream quality and delay, and the start or stop button. It edits the live
// settings; there is nothing to apply.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

pieces::El stream_body(const Studio& studio);

}  // namespace zelvan::studio::dialogs
