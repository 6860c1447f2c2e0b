#include <cstdio>
#include <cstring>
#include <gst/gst.h>
#include <string>
#include <vector>

#include "app/selftest.hpp"
#include "zelvan/media/devices.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/version.hpp"

namespace {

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

// Stops the device monitor when main returns, so no plugin is being loaded while the process exits.
struct DeviceMonitorStop {
  ~DeviceMonitorStop() { zelvan::media::devices::shutdown(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("zelvan-studio %s\n", zelvan::media::version);
    return 0;
  }
  zelvan::init_logging();
  zelvan::logger("zelvan_studio")->info("zelvan-studio {}", zelvan::media::version);
  const DeviceMonitorStop stop_devices;
  init_gstreamer();

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto target = zelvan::studio::selftest_target(args))
    return zelvan::studio::selftest(*target) ? 1 : 0;

  std::fputs("zelvan-studio: the interface is not part of this build yet; "
             "run --selftest-record [path] or --selftest-stream [url [key]]\n",
             stderr);
  return 1;
}
