#pragma once
// The vision and sound mixer's messages: each is one engine call. Besides the engine they touch
// only the transition choice in the settings, the T-bar's own position and, for a headphone
// feed that cannot start, the toast.
#include <chrono>
#include <cstdint>

#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

namespace switcher {
// The settings' duration as the engine takes it: whole seconds and the nanoseconds beyond.
std::chrono::nanoseconds transition_duration(std::uint32_t ms);
}  // namespace switcher

ui::Task<Message> handle(Studio& s, const Message::Preview& m);
// The transition runs even when the engine refuses the preview (a sound-only input).
ui::Task<Message> handle(Studio& s, const Message::QuickPlay& m);
ui::Task<Message> handle(Studio& s, const Message::Cut& m);
ui::Task<Message> handle(Studio& s, const Message::Auto& m);
ui::Task<Message> handle(Studio& s, const Message::SetTransition& m);
ui::Task<Message> handle(Studio& s, const Message::SetTransitionMs& m);
ui::Task<Message> handle(Studio& s, const Message::TBar& m);
// Let go at either end, the bar returns to the bottom; the engine is not told.
ui::Task<Message> handle(Studio& s, const Message::TBarReleased& m);
ui::Task<Message> handle(Studio& s, const Message::Overlay& m);
ui::Task<Message> handle(Studio& s, const Message::OverlayOff& m);
ui::Task<Message> handle(Studio& s, const Message::Ftb& m);
ui::Task<Message> handle(Studio& s, const Message::Stinger& m);
ui::Task<Message> handle(Studio& s, const Message::Play& m);
ui::Task<Message> handle(Studio& s, const Message::Pause& m);
ui::Task<Message> handle(Studio& s, const Message::Restart& m);
ui::Task<Message> handle(Studio& s, const Message::Seek& m);
ui::Task<Message> handle(Studio& s, const Message::Step& m);
ui::Task<Message> handle(Studio& s, const Message::SubMixSelect& m);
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
ui::Task<Message> handle(Studio& s, const Message::ClearDrawing& m);

}  // namespace zelvan::studio
