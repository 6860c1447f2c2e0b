#include "app/subscription.hpp"

#include <chrono>

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto tick_period = 33ms;

}  // namespace

ui::Subscription<Message> subscription(const Studio&) {
  return ui::Subscription<Message>::batch({
      ui::every<Message>("tick", tick_period, Message::Tick{}),
      ui::on_key<Message>([](const ui::KeyEvent& event) { return Message(Message::Key{event}); }),
      ui::on_close_requested<Message>([](ui::WindowId id) { return Message(Message::CloseRequested{id}); }),
      ui::on_window_closed<Message>([](ui::WindowId id) { return Message(Message::WindowClosed{id}); }),
  });
}

}  // namespace zelvan::studio
