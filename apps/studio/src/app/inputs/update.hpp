#pragma once
// The input list's messages: removing and moving inputs, and the transport, item stepping and
// sub-mix choice of the input tiles, each one engine call; and the grid's scrolling.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

ui::Task<Message> handle(Studio& s, const Message::Remove& m);
ui::Task<Message> handle(Studio& s, const Message::MoveInput& m);
ui::Task<Message> handle(Studio& s, const Message::Play& m);
ui::Task<Message> handle(Studio& s, const Message::Pause& m);
ui::Task<Message> handle(Studio& s, const Message::Restart& m);
ui::Task<Message> handle(Studio& s, const Message::Seek& m);
ui::Task<Message> handle(Studio& s, const Message::Step& m);
ui::Task<Message> handle(Studio& s, const Message::SubMixSelect& m);
ui::Task<Message> handle(Studio& s, const Message::InputsScrolled& m);

}  // namespace zelvan::studio
