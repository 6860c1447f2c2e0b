#pragma once
// Adding inputs through the add-input dialog. Messages that work on the dialog's state do nothing
// unless the add-input dialog is open; every add goes through `add`, which closes the dialog.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// Adds an input of that kind under its default name and closes any open dialog.
void add(Studio& s, media::SourceKind kind);

// Replaces any open dialog by a fresh add-input dialog.
ui::Task<Message> handle(Studio& s, const Message::OpenAddInput& m);
// Shows the kind's second step: its preset address, and the capture devices for cameras and
// microphones.
ui::Task<Message> handle(Studio& s, const Message::AddKindChosen& m);
// A camera, with its matching microphone, while the dialog shows the camera step; otherwise a
// microphone.
ui::Task<Message> handle(Studio& s, const Message::AddDevice& m);
ui::Task<Message> handle(Studio& s, const Message::AddUrlChanged& m);
ui::Task<Message> handle(Studio& s, const Message::AddTransparent& m);
// The address kinds: the typed address, trimmed; a blank one adds nothing.
ui::Task<Message> handle(Studio& s, const Message::AddStream& m);
ui::Task<Message> handle(Studio& s, const Message::AddDataTitle& m);
ui::Task<Message> handle(Studio& s, const Message::AddTemplateLive& m);
ui::Task<Message> handle(Studio& s, const Message::AddBrowser& m);
ui::Task<Message> handle(Studio& s, const Message::AddColor& m);
ui::Task<Message> handle(Studio& s, const Message::AddTestPattern& m);
ui::Task<Message> handle(Studio& s, const Message::AddScreen& m);
ui::Task<Message> handle(Studio& s, const Message::AddSystemAudio& m);
// A black colour input with an empty sub-mix, whose edit dialog opens at once.
ui::Task<Message> handle(Studio& s, const Message::AddMix& m);
ui::Task<Message> handle(Studio& s, const Message::AddTitleChanged& m);
ui::Task<Message> handle(Studio& s, const Message::AddTitle& m);

}  // namespace zelvan::studio
