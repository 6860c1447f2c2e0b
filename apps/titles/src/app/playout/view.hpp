#pragma once
// The playout panel: one editor per field of the template, then the address the studio reads
// the title from.
#include <string>

#include "pieces.hpp"

namespace zelvan::titles::playout {

pieces::El view(const App& app);

// The controls of one clock field: its reading, and start, stop, reset and length as its mode
// offers them; empty when no clock layer shows the field.
pieces::El clock_controls(const App& app, const std::string& field);

}  // namespace zelvan::titles::playout
