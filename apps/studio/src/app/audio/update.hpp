#pragma once
// The sound mixer's messages: each is one engine call. Besides the engine they touch only the
// toast, for a headphone feed that cannot start.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::Volume& m);
ui::Task<Message> handle(Studio& s, const Message::Mute& m);
ui::Task<Message> handle(Studio& s, const Message::AudioFollow& m);
ui::Task<Message> handle(Studio& s, const Message::Bus& m);
// The input alone in the headphones; pressed again, back to the master.
ui::Task<Message> handle(Studio& s, const Message::Solo& m);
ui::Task<Message> handle(Studio& s, const Message::MasterVolume& m);
ui::Task<Message> handle(Studio& s, const Message::MasterMute& m);
ui::Task<Message> handle(Studio& s, const Message::BusVolume& m);
ui::Task<Message> handle(Studio& s, const Message::BusMute& m);
ui::Task<Message> handle(Studio& s, const Message::Headphones& m);
// Choosing a source turns the headphones on.
ui::Task<Message> handle(Studio& s, const Message::HeadphonesSource& m);
// A feed that cannot start shows nothing here, so that dragging never floods the toast.
ui::Task<Message> handle(Studio& s, const Message::HeadphonesVolume& m);

}  // namespace zelvan::studio
