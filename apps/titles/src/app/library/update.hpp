#pragma once
// Template files and the library list.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::Open& m);
Task handle(App& app, const msg::Save& m);
Task handle(App& app, const msg::SaveAs& m);
Task handle(App& app, const msg::Rename& m);
Task handle(App& app, const msg::ShowLibrary& m);
Task handle(App& app, const msg::RefreshLibrary& m);
Task handle(App& app, const msg::LibraryScanned& m);
Task handle(App& app, const msg::LibraryFolderChosen& m);
Task handle(App& app, const msg::ChooseLibraryFolder& m);

}  // namespace zelvan::titles
