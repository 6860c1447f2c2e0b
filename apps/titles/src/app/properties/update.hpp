#pragma once
// The property edits of the selected layer from the panels, and the hex colour fields.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::EditLayer& m);
Task handle(App& app, const Message::ColorHex& m);

namespace properties {
// The colour a hex field's text names ("#ff8000", "ff8000", "##FF8000"); none unless exactly six
// hexadecimal digits follow the number signs.
std::optional<std::uint32_t> read_hex(std::string_view text);

// Fills the hex fields from the selected layer's colours (empty without a selection).
void reset_hex(App& app);
}  // namespace properties

}  // namespace zelvan::titles
