#pragma once
// The settings dialog's messages: opening it over a copy of the settings, its tabs and edits,
// the stinger chooser, and applying the copy.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::OpenSettings& m);
// With the settings dialog open only; otherwise nothing.
ui::Task<Message> handle(Studio& s, const Message::SettingsTabChosen& m);
ui::Task<Message> handle(Studio& s, const Message::SettingsChanged& m);
ui::Task<Message> handle(Studio& s, const Message::PickStinger& m);
// Fills the slot of the open dialog's copy with the clip at cut point 0.5.
ui::Task<Message> handle(Studio& s, const Message::StingerPicked& m);
// Closes the dialog; applies the copy when it was the settings dialog; ends a learning.
ui::Task<Message> handle(Studio& s, const Message::SettingsApply& m);

}  // namespace zelvan::studio
