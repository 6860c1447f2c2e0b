#pragma once
// The bodies of the settings dialog's five tabs. Video, Outputs, Stingers and Remote show the
// dialog's copy of the settings; Shortcuts shows the live bindings, which learning changes at
// once.
#include <filesystem>
#include <string>
#include <string_view>

#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs::settings {

// A hint or caption over a control: size 12, label grey.
pieces::El label(std::string_view key);
// A choice of a group: label at size 12, inset 5/10, blue while `active`.
pieces::El choice_button(std::string text, bool active, Message message);
// A path as text: its bytes read as UTF-8, each invalid sequence shown as U+FFFD.
std::string display_path(const std::filesystem::path& path);

pieces::El video_tab(const AppSettings& draft);
pieces::El outputs_tab(const Dialog::Settings& dialog);
pieces::El stingers_tab(const AppSettings& draft);
pieces::El remote_tab(const Studio& studio, const Dialog::Settings& dialog);
pieces::El shortcuts_tab(const Studio& studio);

}  // namespace zelvan::studio::dialogs::settings
