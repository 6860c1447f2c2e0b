#pragma once
// The vision mixer's messages: each is one engine call. Besides the engine they touch only the
// transition choice in the settings and the T-bar's own position.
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

// Carries out a shortcut's, MIDI binding's, remote command's or trigger's action as the message
// a button would send (execute.cpp).
ui::Task<Message> execute(Studio& s, const Action& action);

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
ui::Task<Message> handle(Studio& s, const Message::ClearDrawing& m);

}  // namespace zelvan::studio
