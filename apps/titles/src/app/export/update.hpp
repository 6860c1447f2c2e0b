#pragma once
// Exports of stills and frame sequences.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::ExportPng& m);
Task handle(App& app, const msg::ExportSequence& m);

}  // namespace zelvan::titles
