#pragma once
// The titles program's window in the interface runtime, offscreen, as main.cpp opens it: its
// size, its least size and its close request handled by the program.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/support.hpp"
#include "ops/preview.hpp"
#include "window/view.hpp"
#include "zelvan/ui/runtime.hpp"

namespace zelvan::titles::testing {

using Window = ui::Application<App, Message>;

class WindowRuntimeTest : public TitlesTest {
 protected:
  // The program's window on the manual clock, with `prepare` applied to the state at boot.
  std::unique_ptr<Window> open(std::function<void(App&)> prepare = {}) {
    auto window = std::make_unique<Window>(
        [this, prepare] {
          auto [app, task] = App::create({.clocks = clocks(), .on_air_port = std::nullopt});
          if (prepare) prepare(app);
          preview::render(app);
          return std::pair{std::move(app), Task::none()};
        },
        [](App& a, Message m) { return update(a, std::move(m)); },
        [](const App& a, ui::WindowId) { return view(a); });
    window->title([](const App& a, ui::WindowId) { return title(a); })
        .subscription([](const App& a) { return subscription(a); })
        .settings({.default_text_size = 16})
        .window(window_settings);
    window->start();
    return window;
  }
  QWidget* widget(Window& w) { return w.runtime().window_widget(w.runtime().windows().front()); }
  QWidget* widget(Window& w, std::string_view id) {
    return w.runtime().widget_by_id(w.runtime().windows().front(), id);
  }
  QImage grab(Window& w, const std::string& name) {
    QImage shot = widget(w)->grab().toImage();
    EXPECT_TRUE(
        shot.save(QString::fromStdString((zelvan::testing::review_output_dir() / name).string()), "PNG"));
    return shot;
  }
};

}  // namespace zelvan::titles::testing
