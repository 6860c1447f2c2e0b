#include "harness.hpp"

#include <fmt/format.h>

#include <thread>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "app/script/script.hpp"
#include "app/windows/view.hpp"

namespace zelvan::studio::testing {

namespace {

constexpr std::chrono::nanoseconds frame_period{33'333'333};

StudioServices fake_services(ManualClock& clock, std::shared_ptr<FakeMedia> media) {
  StudioServices services;
  services.engine = EngineServices{std::move(media), clock.clock(), false};
  services.clock = clock.clock();
  services.remote_port = 0;  // any free port: screenshots may run beside a studio
  services.encoder_found = [](media::Encoder encoder) { return encoder == media::Encoder::Cpu; };  // as in CI
  return services;
}

}  // namespace

Harness::Harness()
    : app_([this] { return create(fake_services(clock_, media_)); }, update, view) {
  // The studio's own event sources but its timer: the harness ticks by hand.
  app_.title(title).subscription([](const Studio& s) {
    auto sources = subscription(s);
    sources.sources.timers.clear();
    return sources;
  });
  app_.start();
  mixer_ = std::make_unique<MixerSteps>(engine());
}

Harness::~Harness() { mixer_.reset(); }

void Harness::script(std::string_view steps) {
  for (const std::string& step : parse_script(steps))
    if (auto message = script_message(studio(), step)) send(std::move(*message));
}

void Harness::send(Message message) {
  app_.sender().send(std::move(message));
  app_.runtime().drain();
}

void Harness::step(int mixer_ticks) {
  for (int i = 0; i < mixer_ticks; ++i) {
    clock_.advance(frame_period);
    mixer_->tick();
  }
  send(Message::Tick{});
}

void Harness::close_main_window() {
  app_.runtime().window_widget(*studio().main_window)->window()->close();
  app_.runtime().drain();
}

QWidget* Harness::widget(std::string_view id) {
  return app_.runtime().widget_by_id(*studio().main_window, id);
}

bool Harness::click(std::string_view id) {
  QWidget* target = widget(id);
  if (!target) return false;
  QTest::mouseClick(target, Qt::LeftButton);
  app_.runtime().drain();
  return true;
}

void Harness::settle(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    app_.runtime().drain();
  }
}

void Harness::resize(int width, int height) {
  for (const ui::WindowId window : app_.runtime().windows())
    app_.runtime().window_widget(window)->resize(width, height);
  app_.runtime().refresh();
}

std::uint64_t Harness::add_input(InputConfig config) { return engine().add_input(std::move(config)); }

std::shared_ptr<FakeInput> Harness::source(std::uint64_t id) const {
  return std::dynamic_pointer_cast<FakeInput>(engine().runtime(id));
}

void Harness::fail_recording(std::string_view why) {
  const auto& video = studio().settings.video;
  auto started = engine().start_output_with({.width = video.width, .height = video.height, .fps = video.fps},
                                            media::OutputTarget::Record{"/recordings/show.mp4"},
                                            OutputSource::Program{});
  if (!started) return;
  media_->outputs().back()->set_status(media::OutputStatus::failed(media::output::friendly_error(why)));
}

std::vector<std::filesystem::path> Harness::grab(const std::filesystem::path& folder, std::string_view name,
                                                 std::string_view language) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (const ui::WindowId window : app_.runtime().windows()) {
    const auto out = studio().windows.find(window);
    const std::string file =
        out == studio().windows.end()
            ? fmt::format("{}-{}.png", name, language)
            : fmt::format("{}-{}-{}.png", name, out->second.kind == OutWindow::Program ? "program" : "multiview",
                          language);
    const auto path = folder / file;
    if (app_.runtime().window_widget(window)->grab().save(QString::fromStdString(path.string()), "PNG"))
      written.push_back(path);
  }
  return written;
}

}  // namespace zelvan::studio::testing
