#pragma once
// Everything that leaves the studio as media: the program recording, the per-input recordings
// (dazeraredid), the network streams and the extra outputs (LAN live, virtual camera, NDI);
// the streaming destinations and the recording folder and container.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

namespace outputs {
// Toasts "Recording saved" for stopped recordings once the engine has finished them, or their
// failure when they failed while finishing. Called on every tick after the refresh.
void report_finished(Studio& s);
}  // namespace outputs

ui::Task<Message> handle(Studio& s, const Message::ToggleRecord& m);
ui::Task<Message> handle(Studio& s, const Message::ToggleDazerAredid& m);
// With no destination turned on, opens the stream dialog instead.
ui::Task<Message> handle(Studio& s, const Message::ToggleStream& m);
ui::Task<Message> handle(Studio& s, const Message::ToggleExtra& m);
ui::Task<Message> handle(Studio& s, const Message::OpenStream& m);
// Saved at once; an index past the list changes nothing.
ui::Task<Message> handle(Studio& s, const Message::DestinationChanged& m);
ui::Task<Message> handle(Studio& s, const Message::PickRecordFolder& m);
// Both recording folders; saved at once.
ui::Task<Message> handle(Studio& s, const Message::RecordFolderPicked& m);
ui::Task<Message> handle(Studio& s, const Message::SetContainer& m);

}  // namespace zelvan::studio
