/*
 * Runs the titles program: "--version" prints and returns before logging or any window starts;
 * otherwise App::create, update, view, title and subscription are handed to the ui runtime, whose
 * result becomes the exit code.
 */
#include <cstdio>
#include <cstring>

#include "app/app.hpp"
#include "app/startup.hpp"
#include "app/window/view.hpp"
#include "zelvan/ui/runtime.hpp"

int main(int argc, char** argv) {
  using namespace zelvan;
  // Only the first argument is compared, and argc is checked before argv[1] is read.
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", titles::name_and_version().c_str());
    return 0;
  }
  titles::start_logging();
  ui::Application<titles::App, titles::Message> app(
      [] { return titles::App::create(); },
      [](titles::App& a, titles::Message m) { return titles::update(a, std::move(m)); },
      [](const titles::App& a, ui::WindowId) { return titles::view(a); });
  app.title([](const titles::App& a, ui::WindowId) { return titles::title(a); })
      .subscription([](const titles::App& a) { return titles::subscription(a); })
      .settings({.default_text_size = 16})
      .window(titles::window_settings);
  return app.run(argc, argv);
}
