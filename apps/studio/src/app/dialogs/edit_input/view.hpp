#pragma once
// The edit-input dialog's body: the tab row, the open tab over the dialog's copy, and Cancel
// and Save.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

pieces::El edit_body(const Studio& studio, const Dialog::EditInput& dialog);

}  // namespace zelvan::studio::dialogs
