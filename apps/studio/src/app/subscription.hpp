#pragma once
// The event sources of the studio's loop, apart from the state's header so that they compile
// without it.
#include "app/message.hpp"
#include "zelvan/ui/subscription.hpp"

namespace zelvan::studio {

struct Studio;

// The event sources of the loop: the 33 ms tick, keys, close requests and closed windows.
ui::Subscription<Message> subscription(const Studio& studio);

}  // namespace zelvan::studio
