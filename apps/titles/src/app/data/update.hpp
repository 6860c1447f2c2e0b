#pragma once
// The live data source.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::OpenDataFile& m);

}  // namespace zelvan::titles
