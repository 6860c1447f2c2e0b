#pragma once
// Field values, clocks, and taking the title on and off air.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::SetValue& m);
Task handle(App& app, const Message::StepValue& m);
Task handle(App& app, const Message::PickImageValue& m);
Task handle(App& app, const Message::ImageValuePicked& m);
Task handle(App& app, const Message::ClockControl& m);
Task handle(App& app, const Message::TakeToggle& m);
Task handle(App& app, const Message::CopyText& m);

// The local time zone's offset from UTC in whole minutes at `wall_ms`, truncated toward zero.
std::int32_t utc_offset_minutes(std::int64_t wall_ms);

// The text, white space around it removed, as a signed 64-bit decimal with an optional sign;
// none for anything else (an empty text, a lone sign, a fraction, a number out of range).
std::optional<std::int64_t> whole_number(std::string_view text);

}  // namespace zelvan::titles
