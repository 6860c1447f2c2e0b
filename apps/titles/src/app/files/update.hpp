#pragma once
// Template files: opening, saving (to its file, a chosen one or the library), presets and the
// template's name.
#include <filesystem>

#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::Open& m);
Task handle(App& app, const Message::Opened& m);
Task handle(App& app, const Message::OpenPath& m);
Task handle(App& app, const Message::Save& m);
Task handle(App& app, const Message::SaveAs& m);
// A save the closing question asked for ends the program once the file is written.
Task handle(App& app, const Message::SaveTo& m);
Task handle(App& app, const Message::SaveToLibrary& m);
Task handle(App& app, const Message::PickPreset& m);
Task handle(App& app, const Message::Rename& m);

// Whether `file` lies directly in `folder`, compared component by component as written (no
// links or ".." resolved).
bool lies_in(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace zelvan::titles
