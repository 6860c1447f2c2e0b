/*
 * Overloads of one handler name, picked by the message's type; each is given the App and returns
 * the follow-up work as a Task.
 */
#pragma once
// The library list.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::ShowLibrary& m);
Task handle(App& app, const Message::RefreshLibrary& m);
Task handle(App& app, Message::LibraryScanned m);
Task handle(App& app, const Message::LibraryPage& m);
Task handle(App& app, const Message::LibraryFolderChosen& m);
Task handle(App& app, const Message::ChooseLibraryFolder& m);

}  // namespace zelvan::titles
