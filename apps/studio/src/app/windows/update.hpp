#pragma once
// The output windows: at most one of each kind, opened or focused, and full screen on demand.
#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// Focuses the open window of that kind, or opens one of 960 × 540; its task completes as
// WindowOpened.
ui::Task<Message> handle(Studio& s, const Message::OpenWindow& m);
// Output windows only; other ids change nothing.
ui::Task<Message> handle(Studio& s, const Message::ToggleFullscreen& m);

}  // namespace zelvan::studio
