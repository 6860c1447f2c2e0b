#pragma once
// Exports of stills and frame sequences.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::ExportPng& m);
Task handle(App& app, const Message::ExportPngTo& m);
Task handle(App& app, const Message::ExportSequence& m);
Task handle(App& app, const Message::ExportSequenceTo& m);
Task handle(App& app, const Message::SequenceExported& m);

}  // namespace zelvan::titles
