#pragma once
// The input tiles of the main window and the grid that holds them.
#include <cstddef>

#include "app/studio.hpp"
#include "app/pieces.hpp"

namespace zelvan::studio::inputs {

// The tile of the input at `position` (from 0) in the input list: header with number, name,
// marks and the edit and remove buttons; thumbnail; preview, live and overlay buttons; and, as
// the input has them, its sub-mix sources, item stepping, transport and error text.
pieces::El input_tile(const Studio& studio, std::size_t position, const InputInfo& input);

// The tiles in input order and the add-input tile, in a wrapping row that scrolls; only the
// rows the grid's viewport meets, and a row either side, are built. The row starts at the left
// in every language.
pieces::El inputs_grid(const Studio& studio);

}  // namespace zelvan::studio::inputs
