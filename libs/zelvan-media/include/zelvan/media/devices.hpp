#pragma once
// Cameras and microphones of the machine, through one process-wide GStreamer device monitor
// started on the "devices" thread, so that neither start-up nor the interface waits for
// discovery. Devices are named by their display name. Classes: "Video/Source" (cameras,
// capture cards) and "Audio/Source" (microphones).
//
// Threads: every function is thread-safe. Only wait_ready and create_element block (up to
// their time-out); the interface thread calls neither.
#include <string_view>
#include <vector>

#include "zelvan/media/device_names.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media::devices {

using Device = gst::SharedHandle<GstDevice>;

// The devices the monitor knows now that have every class of `device_class`, in its order;
// empty while it is not ready.
std::vector<Device> devices(std::string_view device_class);
// A new source element for the first device of `device_class` named exactly `name`. Waits up to
// 10 s for the monitor. Errors: "device not found: {name}", "Failed to create element for device".
Result<gst::Element> create_element(std::string_view name, std::string_view device_class);

}  // namespace zelvan::media::devices
