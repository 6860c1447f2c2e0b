#pragma once
// The add-input dialog's file choosers and what their answers add. An answer that arrives after
// the dialog has closed still adds its input; a cancelled chooser adds nothing.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::PickFile& m);
ui::Task<Message> handle(Studio& s, const Message::PickImage& m);
ui::Task<Message> handle(Studio& s, const Message::PickPlaylist& m);
ui::Task<Message> handle(Studio& s, const Message::PickPresentation& m);
ui::Task<Message> handle(Studio& s, const Message::PickTemplate& m);
// An image, or a looping media file.
ui::Task<Message> handle(Studio& s, const Message::FilePicked& m);
// The files in the chosen order, 8 s per picture, looping.
ui::Task<Message> handle(Studio& s, const Message::PlaylistPicked& m);
ui::Task<Message> handle(Studio& s, const Message::PresentationPicked& m);
// A template input with the template's default values; a file that is not a template is
// reported in the toast with its causes.
ui::Task<Message> handle(Studio& s, const Message::TemplatePicked& m);

}  // namespace zelvan::studio
