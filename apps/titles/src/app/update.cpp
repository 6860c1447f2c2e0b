// The one step every message takes: the timer tick ends finished take-outs and previews and
// redraws; every other message goes to its handler, then the preview is redrawn and the title
// on air published.
#include <type_traits>
#include <variant>

#include "app.hpp"
#include "editor/preview.hpp"
#include "handlers.hpp"
#include "notification/update.hpp"
#include "timeline/timeline.hpp"

namespace zelvan::titles {
namespace {

constexpr float exit_preview_tail = 0.6f;
constexpr float entry_preview_tail = 0.3f;

void end_finished_motion(App& app) {
  const Instant now = app.clocks.monotonic();
  if (app.taken_out) {
    const float e = float(seconds_between(*app.taken_out, now));
    if (app.tmpl.layers.empty() || e >= largest_exit_term(app.tmpl)) {
      app.taken_in.reset();
      app.taken_out.reset();
    }
  }
  if (app.preview_start) {
    const float end = app.preview_out ? largest_exit_term(app.tmpl) + exit_preview_tail
                                      : largest_entry_term(app.tmpl) + entry_preview_tail;
    if (float(seconds_between(*app.preview_start, now)) > end) app.preview_start.reset();
  }
}

// The messages `update` takes itself, before any handler.
template <class M>
constexpr bool taken_by_step = std::is_same_v<M, Message::Tick>;

template <class M>
concept Handled = requires(App& app, M&& m) {
  titles::handle(app, std::move(m));
};

// Every message has a handler or is taken by the step, so an area's include missing from
// handlers.hpp is a compile error here (naming the message) rather than messages that silently
// change nothing.
template <class M>
constexpr bool has_handler() {
  static_assert(Handled<M> || taken_by_step<M>,
                "a message has no handler: include its area's update.hpp in handlers.hpp");
  return true;
}
template <class... Ms>
constexpr bool every_message_handled(LargeOneOf<Ms...>*) {
  return (has_handler<Ms>() && ...);
}
static_assert(every_message_handled(static_cast<Message*>(nullptr)));

Task dispatch(App& app, Message message) {
  return message.visit([&app](auto& m) -> Task {
    using M = std::decay_t<decltype(m)>;
    if constexpr (taken_by_step<M>)
      return {};
    else
      return titles::handle(app, std::move(m));
  });
}

}  // namespace

Task update(App& app, Message message) {
  if (message.is<Message::Tick>()) {
    end_finished_motion(app);
    preview::refresh(app);
    return {};
  }
  notification::expire(app);
  Task task = dispatch(app, std::move(message));
  preview::refresh(app);
  publish(*app.live, app.tmpl, app.values, app.on_air);
  return task;
}

}  // namespace zelvan::titles
