/*
 * Draws the App's notification as one line of fixed height, so the layout does not shift when a
 * text comes or goes.
 */
#include "notification/view.hpp"

#include "app.hpp"

namespace zelvan::titles::notification {
namespace {

constexpr ui::Color notification_green = ui::Color::hex(0x22B45A);

}  // namespace

pieces::El view(const App& app) {
  return ui::text(app.notification ? app.notification->text : std::string())
      .size(12)
      .color(notification_green)
      .height(16);
}

}  // namespace zelvan::titles::notification
