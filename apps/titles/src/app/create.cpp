// Start-up: the one place that starts every part of the program.
#include "app.hpp"
#include "background.hpp"
#include "ops/preview.hpp"
#include "playout/update.hpp"
#include "startup.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::titles {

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

}  // namespace zelvan::titles
