// The state's special members and the event sources of the loop.
#include "app/studio.hpp"

#include <chrono>

#include "zelvan/ui/subscription.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto tick_period = 33ms;

}  // namespace

Studio::Studio() = default;
Studio::Studio(Studio&&) noexcept = default;
Studio& Studio::operator=(Studio&&) noexcept = default;
Studio::~Studio() = default;

ui::Subscription<Message> subscription(const Studio&) {
  return ui::Subscription<Message>::batch({
      ui::every<Message>("tick", tick_period, Message::Tick{}),
      ui::on_key<Message>([](const ui::KeyEvent& event) { return Message(Message::Key{event}); }),
      ui::on_close_requested<Message>([](ui::WindowId id) { return Message(Message::CloseRequested{id}); }),
      ui::on_window_closed<Message>([](ui::WindowId id) { return Message(Message::WindowClosed{id}); }),
  });
}

}  // namespace zelvan::studio
