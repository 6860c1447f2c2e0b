#pragma once
// The output windows: at most one of each kind, opened or focused, and full screen on demand.
#include <map>

#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// Whether a multiview window is among the open output windows: the mixer composes the
// multiview picture only then.
bool multiview_wanted(const std::map<ui::WindowId, OutWin>& windows);

// Focuses the open window of that kind, or opens one of 960 × 540; its task completes as
// WindowOpened.
ui::Task<Message> handle(Studio& s, const Message::OpenWindow& m);
// Output windows only; other ids change nothing.
ui::Task<Message> handle(Studio& s, const Message::ToggleFullscreen& m);

}  // namespace zelvan::studio
