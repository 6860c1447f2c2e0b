// The dispatcher: every message goes to the handler of its area, and a slow one is logged.
#include <chrono>
#include <concepts>
#include <utility>

#include "app.hpp"
#include "handlers.hpp"
#include "ops/notify.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::titles {
namespace {

using namespace std::chrono_literals;

constexpr auto slow_step = 250ms;

template <class M>
concept Handled = requires(App& app, M&& m) {
  { titles::handle(app, std::move(m)) } -> std::same_as<Task>;
};

// Every message has a handler, so an area's include missing from handlers.hpp is a compile error
// here (naming the message) rather than messages that silently change nothing.
template <class M>
constexpr bool has_handler() {
  static_assert(Handled<M>, "a message has no handler: include its area's update.hpp in handlers.hpp");
  return true;
}
template <class... Ms>
constexpr bool every_message_handled(LargeOneOf<Ms...>*) {
  return (has_handler<Ms>() && ...);
}
static_assert(every_message_handled(static_cast<Message*>(nullptr)));

}  // namespace

Task update(App& app, Message message) {
  // Timed on the real clock: the program's own clocks may be a test's, which do not move.
  const auto start = std::chrono::steady_clock::now();
  const std::size_t kind = message.index();
  // No timer runs for the notification: it goes with the first message after its time, the
  // animation tick aside.
  if (!message.is<Message::Tick>()) notification::expire(app);
  Task task = message.visit([&app](auto& m) -> Task { return titles::handle(app, std::move(m)); });
  if (const auto took = std::chrono::steady_clock::now() - start; took > slow_step)
    logger("zelvan_titles")
        ->warn(fmt::format("UI step took {} ms: message {}",
                           std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), kind));
  return task;
}

}  // namespace zelvan::titles
