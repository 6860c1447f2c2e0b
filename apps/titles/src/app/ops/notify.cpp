/*
 * Keeps at most one notification in the App, stamped with monotonic time; no timer is set here, so
 * the text stays until a call to expire finds it too old.
 */
#include "ops/notify.hpp"

#include "app.hpp"

namespace zelvan::titles::notification {
namespace {

constexpr auto notification_life = std::chrono::seconds(4);

}  // namespace

void notify(App& app, std::string text) {
  app.notification = Notification{std::move(text), app.clocks.monotonic()};
}

void expire(App& app) {
  if (!app.notification) return;
  const Instant now = app.clocks.monotonic();
  // The order is checked before subtracting, and a text exactly four seconds old still stays.
  if (now > app.notification->shown_at && now - app.notification->shown_at > notification_life)
    app.notification.reset();
}

}  // namespace zelvan::titles::notification
