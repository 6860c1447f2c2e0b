#pragma once
// Template files: opening, saving (to its file, a chosen one or the library), presets and the
// template's name.
#include <filesystem>

#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::Open& m);
Task handle(App& app, const msg::Opened& m);
Task handle(App& app, const msg::OpenPath& m);
Task handle(App& app, const msg::Save& m);
Task handle(App& app, const msg::SaveAs& m);
Task handle(App& app, const msg::SaveTo& m);
Task handle(App& app, const msg::SaveToLibrary& m);
Task handle(App& app, const msg::PickPreset& m);
Task handle(App& app, const msg::Rename& m);

// Whether `file` lies directly in `folder`, compared component by component as written (no
// links or ".." resolved).
bool lies_in(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace zelvan::titles
