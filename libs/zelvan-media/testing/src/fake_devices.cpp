/*
 * Puts invented devices in front of GStreamer's device monitor. The tables of specs are the
 * source: when the monitor starts, the provider's probe turns each row into a FakeDevice, and
 * opening that device later builds the element its row names. One process-wide gate, shared by the
 * probe, DeviceScanHold and register_no_devices(), decides when the probe may go on and whether it
 * finds anything. Registration and holds must therefore come before the monitor starts.
 */
#include "zelvan/media/testing/fake_devices.hpp"

#include <condition_variable>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string_view>

#include "zelvan/media/devices.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/testing/environment.hpp"

namespace zelvan::media::testing {
namespace {

struct FakeDeviceSpec {
  const char* name;
  const char* device_class;
  // Name of the GStreamer element factory; one that does not exist makes a device that is listed
  // but cannot be opened.
  const char* factory;
  // Set as the element's name, so a test can tell which device made it.
  const char* element_name;
  // Turns the device's "device.class" property from "sound" into "monitor".
  bool output_monitor = false;
  // v4l2src only: the device node it opens.
  const char* node = nullptr;
};

// What the provider called "zelvantestdevices" offers.
const FakeDeviceSpec test_devices[] = {
    {"Nova HD Webcam Q20", "Video/Source", "videotestsrc", "nova-camera"},
    {"Built-in Audio Analog Stereo", "Audio/Source", "audiotestsrc", "builtin-mic"},
    {"Nova HD Webcam Q20 Analog Stereo", "Audio/Source", "audiotestsrc", "nova-mic"},
    {"Orbit Left Mic", "Audio/Source", "audiotestsrc", "orbit-left"},
    {"Orbit Right Mic", "Audio/Source", "audiotestsrc", "orbit-right"},
    {"Zeta 1a2b 3c4d", "Audio/Source", "audiotestsrc", "zeta-mic"},
    {"Twin Cam", "Video/Source", "videotestsrc", "first-twin"},
    {"Twin Cam", "Video/Source", "videotestsrc", "second-twin"},
    {"Studio Output Monitor", "Audio/Source", "audiotestsrc", "output-monitor", true},
    {"Broken Cam", "Video/Source", "zelvan-no-such-element", "broken"},
    {"Ghost Cam", "Video/Source", "v4l2src", "ghost", false, "/dev/zelvan-no-such-video"},
};
// What the provider posing as the PipeWire one offers (never to be listed).
const FakeDeviceSpec pipewire_devices[] = {
    {"PipeWire Camera", "Video/Source", "videotestsrc", "pipewire-camera"},
};

// GObject instance layout: `parent` must stay the first member, or the casts between GstDevice and
// FakeDevice break.
struct FakeDevice {
  GstDevice parent;
  // Not owned; points into one of the static tables above.
  const FakeDeviceSpec* spec;
};
struct FakeDeviceClass {
  GstDeviceClass parent_class;
};
struct FakeProvider {
  GstDeviceProvider parent;
};
struct FakeProviderClass {
  GstDeviceProviderClass parent_class;
};

// Each macro defines the *_get_type() function used below and expects matching *_class_init and
// *_init functions, which is why the empty ones exist.
G_DEFINE_TYPE(FakeDevice, fake_device, GST_TYPE_DEVICE)
G_DEFINE_TYPE(FakeProvider, fake_provider, GST_TYPE_DEVICE_PROVIDER)

GstElement* fake_device_create_element(GstDevice* device, const gchar*) {
  const FakeDeviceSpec* spec = reinterpret_cast<FakeDevice*>(device)->spec;
  GstElement* element = gst_element_factory_make(spec->factory, spec->element_name);
  // "Broken Cam" ends here, as its factory does not exist.
  if (!element) return nullptr;
  // v4l2src gets its device node; the test sources are made live instead, so they produce data at
  // clock speed as real capture does.
  if (spec->node)
    g_object_set(element, "device", spec->node, nullptr);
  else
    g_object_set(element, "is-live", TRUE, nullptr);
  return element;
}

void fake_device_class_init(FakeDeviceClass* klass) {
  GST_DEVICE_CLASS(klass)->create_element = fake_device_create_element;
}
void fake_device_init(FakeDevice*) {}

// The scan held by DeviceScanHold, and whether the provider offers nothing at all.
struct ScanGate {
  std::mutex mutex;
  std::condition_variable released;
  // A count, not a flag, so that overlapping holds work: with two held, the scan goes on after the
  // second release.
  int holds = 0;               // guarded by mutex
  bool offer_nothing = false;  // guarded by mutex
};

ScanGate& scan_gate() {
  static ScanGate* gate = new ScanGate;  // never destroyed: the monitor thread may scan at exit
  return *gate;
}

// Runs on the monitor's thread while it starts.
GList* fake_provider_probe(GstDeviceProvider* provider) {
  ScanGate& gate = scan_gate();
  {
    std::unique_lock lock(gate.mutex);
    // Gives up the mutex while waiting, so release() can lower the count; with no holds it passes
    // at once.
    gate.released.wait(lock, [&] { return gate.holds == 0; });
    if (gate.offer_nothing) return nullptr;
  }
  GstDeviceProviderFactory* factory = gst_device_provider_get_factory(provider);
  // Both registered names share this one type, so the factory's name is what tells which table to
  // offer.
  const bool pipewire = std::string_view(GST_OBJECT_NAME(factory)) == "pipewiredeviceprovider";
  GList* out = nullptr;
  auto add = [&](const FakeDeviceSpec& spec) {
    const gst::Structure properties = gst::Structure::adopt(gst_structure_new(
        "properties", "device.class", G_TYPE_STRING, spec.output_monitor ? "monitor" : "sound", nullptr));
    const gst::Caps caps = gst::Caps::adopt(gst_caps_new_empty_simple(
        std::string_view(spec.device_class).starts_with("Video") ? "video/x-raw" : "audio/x-raw"));
    // The device keeps copies of both.
    auto* device = static_cast<FakeDevice*>(g_object_new(fake_device_get_type(), "display-name", spec.name,
                                                         "device-class", spec.device_class, "caps", caps.get(),
                                                         "properties", properties.get(), nullptr));
    // `spec` must refer to the table row itself; the address of a copy would dangle once the probe
    // returns.
    device->spec = &spec;
    // Appending keeps table order, so "first-twin" comes before "second-twin".
    out = g_list_append(out, device);
  };
  if (pipewire) {
    for (const auto& spec : pipewire_devices) add(spec);
  } else {
    for (const auto& spec : test_devices) add(spec);
  }
  return out;
}

void fake_provider_class_init(FakeProviderClass* klass) {
  GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
  provider->probe = fake_provider_probe;
  // The class string names both Video and Audio, so a monitor filter for either kind can match
  // this provider.
  gst_device_provider_class_set_static_metadata(provider, "Zelvan test devices", "Source/Video/Audio",
                                                "Cameras and microphones made of test sources", "Zelvan");
}
void fake_provider_init(FakeProvider*) {}

}  // namespace

void register_fake_devices() {
  static std::once_flag once;
  std::call_once(once, [] {
    init_gstreamer();
    // Comes before any monitor start, so PULSE_SERVER already points at the test's server by then.
    pulse_server();
    gst_device_provider_register(nullptr, "zelvantestdevices", GST_RANK_PRIMARY, fake_provider_get_type());
    gst_device_provider_register(nullptr, "pipewiredeviceprovider", GST_RANK_PRIMARY, fake_provider_get_type());
  });
}

void register_no_devices() {
  static std::once_flag once;
  std::call_once(once, [] {
    init_gstreamer();
    {
      std::lock_guard lock(scan_gate().mutex);
      scan_gate().offer_nothing = true;
    }
    // NONE is the lowest rank, so as a minimum it selects every provider registered so far. Ours
    // is registered after the loop and so keeps its PRIMARY rank.
    GList* factories = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* item = factories; item; item = item->next)
      gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    gst_plugin_feature_list_free(factories);
    // The monitor needs one provider that starts, even if it finds nothing.
    gst_device_provider_register(nullptr, "zelvantestdevices", GST_RANK_PRIMARY, fake_provider_get_type());
  });
}

void fake_devices() {
  register_fake_devices();
  // A failed ASSERT returns from this function only; the calling test runs on unless it checks for
  // fatal failures. A DeviceScanHold still held here would use up the whole wait.
  ASSERT_TRUE(devices::wait_ready(long_wait));
}

DeviceScanHold::DeviceScanHold() {
  std::lock_guard lock(scan_gate().mutex);
  ++scan_gate().holds;
}

DeviceScanHold::~DeviceScanHold() { release(); }

void DeviceScanHold::release() {
  // Makes the destructor harmless after an explicit release. A second decrement would take the
  // count from 0 to -1, and a scan waiting for exactly 0 would never go on.
  if (!held_) return;
  held_ = false;
  ScanGate& gate = scan_gate();
  {
    std::lock_guard lock(gate.mutex);
    --gate.holds;
  }
  gate.released.notify_all();
}

}  // namespace zelvan::media::testing
