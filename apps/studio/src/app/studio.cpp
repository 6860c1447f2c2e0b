// Building the state and the event sources of the loop.
#include "app/studio.hpp"

#include <chrono>
#include <cstdlib>

#include "app/midi/watcher.hpp"
#include "app/projects/saved.hpp"
#include "app/remote/hookup.hpp"
#include "app/script/script.hpp"
#include "app/tick/refresh.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/subscription.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr std::array<std::uint8_t, 4> first_color{20, 40, 90, 255};
constexpr auto first_script_step_after = 3s;
constexpr auto tick_period = 33ms;

InputConfig first_input(std::string name, media::SourceKind kind, bool muted) {
  InputConfig config;
  config.name = std::move(name);
  config.kind = std::move(kind);
  config.muted = muted;
  return config;
}

}  // namespace

std::pair<Studio, ui::Task<Message>> create(StudioServices services) {
  i18n::init("zelvan-studio");

  Studio s;
  s.services = std::move(services);
  auto loaded = load_settings(s.services.settings_path);
  s.settings = std::move(loaded.settings);
  s.settings_file = std::move(loaded.file);
  make_first_password(s, loaded.held_remote);

  s.engine = std::make_shared<Engine>(s.settings.video, s.services.engine);
  s.engine->add_input(first_input(i18n::t("studio.input.test_pattern"), media::SourceKind::TestPattern{}, true));
  s.engine->add_input(first_input(i18n::t("studio.input.color"), media::SourceKind::Color{first_color}, false));
  for (std::size_t slot = 0; slot < s.settings.stingers.size(); ++slot)
    s.engine->set_stinger(slot, s.settings.stingers[slot]);
  mark_show_saved(s);  // the two first inputs are no work to lose
  restart_remote(s);
  midi::start(s.services.midi_devices.folder, s.services.midi_devices.interval, s.midi_events);

  // The window asks before it closes: the studio decides whether outputs must be stopped first.
  auto [window, opened] = ui::window::open({.size = main_window_size,
                                            .min_size = main_window_least_size,
                                            .resizable = true,
                                            .decorated = true,
                                            .visible = true,
                                            .exit_on_close_request = false});
  s.main_window = window;

  const char* script = std::getenv("ZELVAN_UI_SCRIPT");
  s.script = script ? parse_script(script) : std::vector<std::string>{};
  const auto now = studio::now(s);
  s.script_due = now + first_script_step_after;
  s.last_tick = now;
  s.last_sound = now;

  refresh(s);
  auto task = std::move(opened).map([](ui::WindowId id) { return Message(Message::WindowOpened{id}); });
  return {std::move(s), std::move(task)};
}

ui::Subscription<Message> subscription(const Studio&) {
  return ui::Subscription<Message>::batch({
      ui::every<Message>("tick", tick_period, Message::Tick{}),
      ui::on_key<Message>([](const ui::KeyEvent& event) { return Message(Message::Key{event}); }),
      ui::on_close_requested<Message>([](ui::WindowId id) { return Message(Message::CloseRequested{id}); }),
      ui::on_window_closed<Message>([](ui::WindowId id) { return Message(Message::WindowClosed{id}); }),
  });
}

}  // namespace zelvan::studio
