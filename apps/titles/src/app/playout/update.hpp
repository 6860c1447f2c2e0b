#pragma once
// Field values, clocks, and taking the title on and off air.
#include <cstdint>
#include <optional>
#include <string>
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

namespace playout {
// Makes the values follow the template's fields: a value whose field went is dropped, a new
// field gets its default text, a new clock field a stopped clock.
void sync_values(App& app);
// Applies a clock command to the clock state held in the field's value.
void clock_now(App& app, const std::string& field, const ClockCommand& command);
}  // namespace playout

}  // namespace zelvan::titles
