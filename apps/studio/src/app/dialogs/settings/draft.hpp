#pragma once
// The settings dialog's copy of the settings: opening it and the edits its controls send.
#include <optional>
#include <string_view>

#include "app/message.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

// The remote port a typed text gives: a decimal number of at most 16 bits, white space around
// it allowed, raised to 1024 at least; none for anything else (the port then stays).
std::optional<std::uint16_t> typed_port(std::string_view text);

// The dialog over a copy of the live settings, on the Video tab, with the encoder families
// looked up now.
Dialog::Settings open_settings_dialog(const Studio& s);

// Applies one edit to the copy; an edit of a slot the copy lacks changes nothing.
void change_draft(Dialog::Settings& dialog, const SettingsField& field);

}  // namespace zelvan::studio::dialogs
