#pragma once
// The add-input dialog's body: the seventeen kinds, then the second step of the chosen one.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::dialogs {

pieces::El add_input_body(const Dialog::AddInput& dialog);

}  // namespace zelvan::studio::dialogs
