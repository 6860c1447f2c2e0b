#pragma once
// Field values and taking the title on and off air.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::PickImageValue& m);
Task handle(App& app, const msg::TakeToggle& m);

// The local time zone's offset from UTC in whole minutes at `wall_ms`, truncated toward zero.
std::int32_t utc_offset_minutes(std::int64_t wall_ms);

}  // namespace zelvan::titles
