#pragma once
// The notification line: what the handlers tell the user, shown for a few seconds.
#include <string>

namespace zelvan::titles {
struct App;
}

namespace zelvan::titles::notification {

// Shows the text from now on, replacing any other.
void notify(App& app, std::string text);

// Clears the notification once it has shown its time.
void expire(App& app);

}  // namespace zelvan::titles::notification
