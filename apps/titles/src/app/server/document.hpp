#pragma once
// The on-air document: template (in its file form), values, visible, shown_at_ms, hidden_at_ms,
// in that order, written compactly.
#include <string>

#include "server/live.hpp"

namespace zelvan::titles {

// Copies the record under its lock and writes it after. Fails only when the template cannot be
// written: an image path that is not UTF-8 gives "path contains invalid UTF-8 characters".
Result<std::string> on_air_document(Live& live);

}  // namespace zelvan::titles
