#pragma once
// The frame every dialog of the main window shares: a scrim over the window that closes the
// dialog when pressed, and a centred card with the title, a close button and a scrolling body.
#include <string_view>

#include "app/studio.hpp"
#include "app/pieces.hpp"

namespace zelvan::studio::dialogs {

// The card's fixed width for the dialog: 640 for adding and editing an input, 680 for the
// stream settings, 700 for the settings, 420 for the quit confirmation.
float card_width(const Dialog& dialog);
// The translation key of the dialog's title.
std::string_view title_key(const Dialog& dialog);

// The dialog's frame around `body`: the scrim with the card centred over it.
pieces::El frame(const Dialog& dialog, pieces::El body);

// The open dialog over the main window.
pieces::El dialog_layer(const Studio& studio, const Dialog& dialog);

}  // namespace zelvan::studio::dialogs
