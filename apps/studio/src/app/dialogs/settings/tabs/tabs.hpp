#pragma once
// The bodies of the settings dialog's five tabs. Video, Outputs, Stingers and Remote show the
// dialog's copy of the settings; Shortcuts shows the live bindings, which learning changes at
// once.
#include <filesystem>
#include <string>
#include <string_view>

#include "app/dialogs/title_form.hpp"  // label, the dialogs' grey hint text
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs::settings {

// A choice of a group: label at size 12, inset 5/10, blue while `active`.
pieces::El choice_button(std::string text, bool active, Message message);

pieces::El video_tab(const AppSettings& draft);
pieces::El outputs_tab(const Dialog::Settings& dialog);
pieces::El stingers_tab(const AppSettings& draft);
pieces::El remote_tab(const Studio& studio, const Dialog::Settings& dialog);
pieces::El shortcuts_tab(const Studio& studio);

}  // namespace zelvan::studio::dialogs::settings
