#pragma once
// Cameras and microphones of the machine by display name: what an interface offers for
// choosing, without GStreamer's headers. The monitor and the devices themselves are in
// devices.hpp, which says how discovery runs.
//
// Threads: every function is thread-safe. Only wait_ready blocks (up to its time-out); the
// interface thread never calls it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvan::media::devices {

// Starts the monitor thread unless it was started before; returns at once. Does nothing while
// GStreamer is not initialised (a program whose start-up found no GStreamer lists no devices).
// The PipeWire and libcamera device providers are ranked NONE for the rest of the process, so
// devices are found only through the other providers.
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

// Display names of the devices of class `device_class` ("Video/Source", "Audio/Source") for
// choosing in the interface, in the monitor's order: monitors of audio outputs left out,
// repeated names once; empty while the monitor is not ready.
std::vector<std::string> list(std::string_view device_class);
// The microphone whose name shares the most words with the camera's (the later one on a tie),
// none when no microphone shares a word.
std::optional<std::string> matching_microphone(std::string_view camera);

}  // namespace zelvan::media::devices
