// The one step every message takes: the timer tick ends finished take-outs and previews and
// redraws; every other message goes to its handler, then the preview is redrawn and the title
// on air published.
#include <type_traits>
#include <variant>

#include "app.hpp"
#include "handlers.hpp"
#include "timeline/timeline.hpp"

namespace zelvan::titles {
namespace {

constexpr auto notification_life = std::chrono::seconds(4);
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

void expire_notification(App& app) {
  if (!app.notification) return;
  const Instant now = app.clocks.monotonic();
  if (now > app.notification->shown_at && now - app.notification->shown_at > notification_life)
    app.notification.reset();
}

// The messages `App::update` takes itself, before any handler.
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

}  // namespace

Task App::update(Message message) {
  if (message.is<Message::Tick>()) {
    end_finished_motion(*this);
    render();
    return {};
  }
  expire_notification(*this);
  Task task = handle(std::move(message));
  render();
  publish(*live, tmpl, values, on_air);
  return task;
}

Task App::handle(Message message) {
  return message.visit([this](auto& m) -> Task {
    using M = std::decay_t<decltype(m)>;
    if constexpr (taken_by_step<M>)
      return {};
    else
      return titles::handle(*this, std::move(m));
  });
}

}  // namespace zelvan::titles

namespace zelvan::titles {

Task handle(App& app, const Message::Language& m) {
  return app.language_menu.update(m.message).map(language);
}

Task handle(App& app, const Message::FontsLoaded& m) {
  app.fonts = m.families;
  return {};
}

Task handle(App& app, const Message::SelectTab& m) {
  app.tab = m.tab;
  return {};
}

}  // namespace zelvan::titles
