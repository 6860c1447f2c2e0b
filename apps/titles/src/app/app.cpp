// Start-up and the timers.
#include "app.hpp"

#include "background.hpp"
#include "editor/preview.hpp"
#include "playout/update.hpp"
#include "startup.hpp"
#include "timeline/timeline.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::titles {
namespace {

constexpr auto animation_period = std::chrono::milliseconds(33);
constexpr auto clock_period = std::chrono::milliseconds(250);
constexpr auto data_period = std::chrono::seconds(1);

}  // namespace

std::pair<App, Task> App::create(StartOptions options) {
  i18n::init(app_name);
  App app;
  app.clocks = std::move(options.clocks);
  app.tmpl = media::Template::default_template();
  app.values = app.tmpl.default_values();
  app.live = std::make_shared<Live>(app.tmpl, app.values);
  if (options.on_air_port) {
    // Listening happens before this returns, so a taken port is reported every time.
    if (auto server = start_on_air_server(app.live, *options.on_air_port)) {
      app.server = std::move(server).value();
    } else {
      app.server_error = server.error().to_string();
      logger("zelvan_titles")->warn(fmt::format("on-air server: {}", *app.server_error));
    }
  }
  if (auto file = library::settings_path()) app.settings = Settings::read(*file);
  const Instant start = app.clocks.monotonic();
  app.data.polled_at = start;
  app.data.advanced_at = start;
  playout::sync_values(app);
  preview::render(app);
  Task fonts = ui::perform<Message>(guarded([] { return media::font_families(); }),
                                    [](Result<std::vector<std::string>> families) {
                                      return Message::FontsLoaded{families ? std::move(families).value()
                                                                           : std::vector<std::string>{}};
                                    });
  return {std::move(app), Task::batch({std::move(fonts), Task::done(Message::RefreshLibrary{})})};
}

ui::Subscription<Message> subscription(const App& app) {
  std::vector<ui::Subscription<Message>> parts;
  parts.push_back(ui::on_key<Message>([](const ui::KeyEvent& e) { return Message{Message::Key{e}}; }));
  parts.push_back(
      ui::on_close_requested<Message>([](ui::WindowId) { return Message{Message::CloseRequested{}}; }));
  const media::Timeline t = timeline(app);
  const auto moves = [&] {
    for (const media::Layer& layer : app.tmpl.layers)
      if (layer.visible && std::holds_alternative<media::kind::Ticker>(layer.kind)) return true;
    std::optional<float> in;
    if (t.in_elapsed) in = float(*t.in_elapsed);
    return app.preview_start || app.taken_out || app.tmpl.needs_redraw(in, t.out_elapsed);
  };
  if (t.in_elapsed && moves())
    parts.push_back(ui::every<Message>("titles-animation", animation_period, Message::Tick{}));
  else if (!app.tmpl.clock_fields().empty())
    parts.push_back(ui::every<Message>("titles-clock", clock_period, Message::Tick{}));
  if (app.data.source && (app.data.poll || app.data.auto_next))
    parts.push_back(ui::every<Message>("titles-data", data_period, Message::DataTick{}));
  return ui::Subscription<Message>::batch(std::move(parts));
}

}  // namespace zelvan::titles
