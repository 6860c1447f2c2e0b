// The dispatcher: every message goes to the handler of its area, and a slow one is logged.
#include <chrono>
#include <concepts>
#include <type_traits>

#include "app/audio/update.hpp"
#include "app/dialogs/add_input/files.hpp"
#include "app/dialogs/add_input/update.hpp"
#include "app/dialogs/edit_input/update.hpp"
#include "app/dialogs/settings/update.hpp"
#include "app/general/update.hpp"
#include "app/inputs/update.hpp"
#include "app/log_text.hpp"
#include "app/outputs/update.hpp"
#include "app/projects/update.hpp"
#include "app/studio.hpp"
#include "app/switcher/keys.hpp"
#include "app/switcher/update.hpp"
#include "app/tick/update.hpp"
#include "app/windows/update.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr auto slow_step = 250ms;
constexpr std::size_t logged_chars = 60;

template <class M>
concept Handled = requires(Studio& s, const M& m) {
  { handle(s, m) } -> std::same_as<ui::Task<Message>>;
};

// Messages that change nothing on their own, as `listed<M, Message::A, Message::B>`; none
// today. Every other message has a handler, declared in its area's update.hpp: a missing
// include is a compile error here, not a dropped message.
template <class M, class... List>
constexpr bool listed = (std::is_same_v<M, List> || ...);
template <class M>
constexpr bool ignored = listed<M>;

// The one dispatch table over every alternative.
ui::Task<Message> update_inner(Studio& s, const Message& message) {
  return message.visit([&]<class M>(const M& m) -> ui::Task<Message> {
    static_assert(Handled<M> != ignored<M>,
                  "every message has a handler (include its area's update.hpp) or is listed as ignored");
    if constexpr (ignored<M>)
      return {};
    else
      return handle(s, m);
  });
}

}  // namespace

ui::Task<Message> update(Studio& s, Message message) {
  // Timed on the real clock: the studio's own clock may be a test's, which does not move.
  const auto start = std::chrono::steady_clock::now();
  const std::string text(first_chars(debug_text(message), logged_chars));
  auto task = update_inner(s, message);
  if (const auto took = std::chrono::steady_clock::now() - start; took > slow_step)
    logger("zelvan_studio")->warn(fmt::format("UI step took {}: {}", duration_text(took), text));
  return task;
}

}  // namespace zelvan::studio
