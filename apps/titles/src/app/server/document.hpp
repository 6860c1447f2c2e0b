#pragma once
// The on-air document as the server answers it, written once per change of the record.
#include <string>

#include "server/live.hpp"

namespace zelvan::titles {

// The body written from the record's current generation: kept from an earlier call while the
// record is unchanged, else written from a copy taken under the lock and kept for later calls.
// Fails only when the template cannot be written: an image path that is not UTF-8 gives "path
// contains invalid UTF-8 characters".
Result<std::string> on_air_document(Live& live);

}  // namespace zelvan::titles
