#pragma once
// A client of the XDG desktop portals (org.freedesktop.portal.Desktop on the session bus).
// Every call blocks its thread until the portal answers; none may run on the interface thread.
#include <optional>
#include <string>

#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::ui::portal {

// Asks org.freedesktop.portal.FileChooser and waits for the user. Empty paths when the user
// cancelled; nothing when no portal answers (no bus, no portal, or the portal went away).
// `bus_address` empty: the session bus.
std::optional<file_dialog::Paths> choose_files(const file_dialog::Request& request,
                                               const std::string& bus_address = {});

enum class ColorScheme : std::uint8_t { NoPreference, Dark, Light };

// The desktop's light or dark preference from org.freedesktop.portal.Settings
// ("org.freedesktop.appearance", "color-scheme"); nothing when no portal answers.
std::optional<ColorScheme> color_scheme(const std::string& bus_address = {});

}  // namespace zelvan::ui::portal
