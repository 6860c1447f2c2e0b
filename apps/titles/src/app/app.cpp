// The event sources of the loop: keys, closing, and the timers while they have work.
#include "app.hpp"

#include "timeline/timeline.hpp"

namespace zelvan::titles {
namespace {

constexpr auto animation_period = std::chrono::milliseconds(33);
constexpr auto clock_period = std::chrono::milliseconds(250);
constexpr auto data_period = std::chrono::seconds(1);

}  // namespace

ui::Subscription<Message> subscription(const App& app) {
  std::vector<ui::Subscription<Message>> parts;
  parts.push_back(ui::on_key<Message>([](const ui::KeyEvent& e) { return Message{Message::Key{e}}; }));
  parts.push_back(
      ui::on_close_requested<Message>([](ui::WindowId) { return Message{Message::CloseRequested{}}; }));
  const media::Timeline t = timeline(app);
  // Called only once in_elapsed is set. A visible ticker is enough to answer yes; otherwise a
  // running preview, a title taken out or the template's own need to redraw decides.
  const auto moves = [&] {
    for (const media::Layer& layer : app.tmpl.layers)
      if (layer.visible && std::holds_alternative<media::kind::Ticker>(layer.kind)) return true;
    std::optional<float> in;
    if (t.in_elapsed) in = float(*t.in_elapsed);
    return app.preview_start || app.taken_out || app.tmpl.needs_redraw(in, t.out_elapsed);
  };
  // At most one timer sends Tick: every 33 ms while something moves, else every 250 ms if the
  // template has clock fields, else none.
  if (t.in_elapsed && moves())
    parts.push_back(ui::every<Message>("titles-animation", animation_period, Message::Tick{}));
  else if (!app.tmpl.clock_fields().empty())
    parts.push_back(ui::every<Message>("titles-clock", clock_period, Message::Tick{}));
  // A source alone starts no timer; polling or automatic advance must also be on, and both share
  // the one-second DataTick.
  if (app.data.source && (app.data.poll || app.data.auto_next))
    parts.push_back(ui::every<Message>("titles-data", data_period, Message::DataTick{}));
  return ui::Subscription<Message>::batch(std::move(parts));
}

}  // namespace zelvan::titles
