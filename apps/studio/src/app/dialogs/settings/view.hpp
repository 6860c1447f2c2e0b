#pragma once
// The settings dialog's body: the tab row, the open tab and the Cancel and Apply footer.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

pieces::El settings_body(const Studio& studio, const Dialog::Settings& dialog);

}  // namespace zelvan::studio::dialogs
