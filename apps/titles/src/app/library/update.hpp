#pragma once
// The library list.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::ShowLibrary& m);
Task handle(App& app, const msg::RefreshLibrary& m);
Task handle(App& app, const msg::LibraryScanned& m);
Task handle(App& app, const msg::LibraryFolderChosen& m);
Task handle(App& app, const msg::ChooseLibraryFolder& m);

}  // namespace zelvan::titles
