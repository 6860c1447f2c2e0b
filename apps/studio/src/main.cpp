#include <cstdio>
#include <cstring>
#include <gst/gst.h>
#include <string>
#include <vector>

#include "app/selftest/selftest.hpp"
#include "app/settings/file.hpp"
#include "app/studio.hpp"
#include "app/windows/view.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/devices.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/exit_deadline.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/version.hpp"
#include "zelvan/ui/runtime.hpp"

namespace {

using namespace std::chrono_literals;

// Outputs are finished before the interface loop ends; what is left (the engine's inputs, the
// device monitor, browsers) may wait on outside code, so it gets this long and no longer. It
// covers the engine's own forced stop of an output that did not finish (5 s).
constexpr auto teardown_limit = 10s;

// Start-up goes on without GStreamer: the interface can still say what is missing.
void init_gstreamer() {
  GError* err = nullptr;
  const bool started = gst_init_check(nullptr, nullptr, &err);
  const auto error = zelvan::media::gst::GErrorPtr::adopt(err);
  if (!started) {
    std::fprintf(stderr, "GStreamer: %s\n", error ? error->message : "initialisation failed");
    return;
  }
  zelvan::media::devices::init();
}

// Runs when main returns, on every way out: stops the device monitor, so no plugin is being loaded
// while the process exits, and ends every web-page browser, so none outlives the studio.
struct EndOfProgram {
  ~EndOfProgram() {
    zelvan::media::browser::shutdown_all();
    zelvan::media::devices::shutdown();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zelvan-studio %s\n", zelvan::media::version);
    return 0;
  }
  zelvan::init_logging();
  zelvan::logger("zelvan_studio")->info(fmt::format("zelvan-studio {}", zelvan::media::version));
  const EndOfProgram end_of_program;
  init_gstreamer();

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto target = zelvan::studio::selftest_target(args))
    return zelvan::studio::selftest(*target) ? 1 : 0;

  using namespace zelvan::studio;
  StudioServices services;
  services.settings_path = settings_path();
  zelvan::ui::Application<Studio, Message> app([&services] { return create(std::move(services)); }, update,
                                               view);
  app.title(title).subscription(subscription).settings({.default_text_size = 16, .antialiasing = true});
  const int status = app.run(argc, argv);
  zelvan::exit_after(teardown_limit, status);
  return status;
}
