#pragma once
// Cameras and microphones of the machine, through one process-wide GStreamer device monitor
// started on the "devices" thread, so that neither start-up nor the interface waits for
// discovery. Devices are named by their display name. Classes: "Video/Source" (cameras,
// capture cards) and "Audio/Source" (microphones).
//
// Threads: every function is thread-safe. Only wait_ready and create_element block (up to
// their time-out); the interface thread calls neither.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/media/gst.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media::devices {

using Device = gst::SharedHandle<GstDevice>;

// Starts the monitor thread unless it was started before; returns at once. GStreamer must be
// initialised first. The PipeWire and libcamera device providers are ranked NONE for the rest of
// the process, so devices are found only through the other providers.
void init();
// Waits for the monitor thread to finish starting, then stops the monitor for good; later calls
// of the other functions find no devices. Called before the process exits: a plugin still being
// loaded on the monitor thread while the process runs its exit handlers initialises GLib's type
// system a second time and aborts.
void shutdown();
// Whether the monitor is running.
bool ready();
// init(), then waits until the monitor is running or `timeout` has passed; ready() at the end.
bool wait_ready(std::chrono::milliseconds timeout);

// The devices the monitor knows now that have every class of `device_class`, in its order;
// empty while it is not ready.
std::vector<Device> devices(std::string_view device_class);
// Display names of those devices for choosing in the interface: monitors of audio outputs left
// out, repeated names once.
std::vector<std::string> list(std::string_view device_class);
// A new source element for the first device of `device_class` named exactly `name`. Waits up to
// 10 s for the monitor. Errors: "device not found: {name}", "Failed to create element for device".
Result<gst::Element> create_element(std::string_view name, std::string_view device_class);
// The microphone whose name shares the most words with the camera's (the later one on a tie),
// none when no microphone shares a word.
std::optional<std::string> matching_microphone(std::string_view camera);

}  // namespace zelvan::media::devices
