#pragma once
// Exports of stills and frame sequences.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::ExportPng& m);
Task handle(App& app, const msg::ExportPngTo& m);
Task handle(App& app, const msg::ExportSequence& m);
Task handle(App& app, const msg::ExportSequenceTo& m);
Task handle(App& app, const msg::SequenceExported& m);

}  // namespace zelvan::titles
