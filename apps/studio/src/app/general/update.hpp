#pragma once
// Messages of the studio as a whole: the language menu, the side panel's tab, the error banner,
// the clipboard, closing the open dialog, and the main window's life.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::Language& m);
ui::Task<Message> handle(Studio& s, const Message::WindowOpened& m);
ui::Task<Message> handle(Studio& s, const Message::SidePanel& m);
// Hides the banner; the failure it showed is not raised again.
ui::Task<Message> handle(Studio& s, const Message::DismissError& m);
ui::Task<Message> handle(Studio& s, const Message::CopyText& m);
// Drops the open dialog with its state and ends a learning in progress.
ui::Task<Message> handle(Studio& s, const Message::CloseDialog& m);
// The main window: ends the program, or asks first while an output runs or the show has
// changes that are not saved. Another window closes.
ui::Task<Message> handle(Studio& s, const Message::CloseRequested& m);
// The main window ends the program; an output window is forgotten.
ui::Task<Message> handle(Studio& s, const Message::WindowClosed& m);
ui::Task<Message> handle(Studio& s, const Message::QuitConfirmed& m);

}  // namespace zelvan::studio
