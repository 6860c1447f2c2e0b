#include "zelvan/media/devices.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <fmt/format.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

#include "zelvan/base/log.hpp"

namespace zelvan::media::devices {
namespace {

using namespace std::chrono_literals;

using Monitor = gst::SharedHandle<GstDeviceMonitor>;

// Providers whose devices we do not offer: they duplicate what the other providers find.
constexpr std::array<const char*, 2> disabled_providers{"pipewiredeviceprovider", "libcameraprovider"};
constexpr std::array<std::string_view, 7> ignored_words{"usb", "the", "v4l2", "video", "audio", "camera", "webcam"};
constexpr auto create_wait = 10s;
constexpr auto ready_poll = 50ms;

// The running monitor, filled once by the monitor thread and kept until shutdown.
struct MonitorSlot {
  std::mutex mutex;
  std::condition_variable settled;  // signalled when `starting` turns false
  bool starting = false;            // guarded by mutex: the monitor thread is still starting
  bool shut_down = false;           // guarded by mutex
  Monitor monitor;                  // guarded by mutex
};

MonitorSlot& monitor_slot() {
  static MonitorSlot* slot = new MonitorSlot;  // never destroyed: detached threads may use it at exit
  return *slot;
}

std::once_flag started;

// Builds and starts the monitor; none when it could not start.
Monitor start_monitor() {
  GstRegistry* registry = gst_registry_get();
  for (const char* name : disabled_providers) {
    const auto feature = gst::SharedHandle<GstPluginFeature>::adopt(
        gst_registry_find_feature(registry, name, GST_TYPE_DEVICE_PROVIDER_FACTORY));
    if (feature) gst_plugin_feature_set_rank(feature.get(), GST_RANK_NONE);
  }
  Monitor monitor = Monitor::adopt(gst_device_monitor_new());
  gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
  gst_device_monitor_add_filter(monitor.get(), "Audio/Source", nullptr);
  if (!gst_device_monitor_start(monitor.get())) {
    logger("zelvan_media::devices")->warn("device monitor could not start");
    return {};
  }
  return monitor;
}

void run_monitor() {
  pthread_setname_np(pthread_self(), "devices");
  Monitor monitor = start_monitor();
  MonitorSlot& slot = monitor_slot();
  {
    std::lock_guard lock(slot.mutex);
    slot.starting = false;
    if (!slot.shut_down) slot.monitor = std::move(monitor);
  }
  slot.settled.notify_all();
  // After a shutdown during start-up, the monitor built here stops on its way out.
  if (monitor) gst_device_monitor_stop(monitor.get());
}

std::string display_name(GstDevice* device) { return gst::take_string(gst_device_get_display_name(device)); }

// A capture source that records what an audio output plays.
bool is_output_monitor(GstDevice* device) {
  gst::Structure properties = gst::Structure::adopt(gst_device_get_properties(device));
  if (!properties) return false;
  const gchar* device_class = gst_structure_get_string(properties.get(), "device.class");
  return device_class && std::string_view(device_class) == "monitor";
}

// Lower-case words of at least 3 bytes, split at everything that is not a letter or digit of
// any script, without the words every device name has.
std::vector<std::string> name_words(std::string_view name) {
  const std::string valid = gst::take_string(g_utf8_make_valid(name.data(), static_cast<gssize>(name.size())));
  const std::string lower = gst::take_string(g_utf8_strdown(valid.c_str(), -1));
  std::vector<std::string> words;
  std::string word;
  auto finish = [&] {
    if (word.size() >= 3 && std::find(ignored_words.begin(), ignored_words.end(), word) == ignored_words.end())
      words.push_back(word);
    word.clear();
  };
  for (const char* p = lower.c_str(); *p;) {
    const char* next = g_utf8_next_char(p);
    if (g_unichar_isalnum(g_utf8_get_char(p)))
      word.append(p, next);
    else
      finish();
    p = next;
  }
  finish();
  return words;
}

}  // namespace

void init() {
  // Without GStreamer there is nothing to ask; the lists stay empty.
  if (!gst_is_initialized()) return;
  std::call_once(started, [] {
    MonitorSlot& slot = monitor_slot();
    std::lock_guard lock(slot.mutex);
    if (slot.shut_down) return;
    try {
      std::thread(run_monitor).detach();
      slot.starting = true;
    } catch (const std::system_error&) {
      // Without the thread the monitor never becomes ready; the lists stay empty.
    }
  });
}

void shutdown() {
  MonitorSlot& slot = monitor_slot();
  Monitor monitor;
  {
    std::unique_lock lock(slot.mutex);
    slot.shut_down = true;
    slot.settled.wait(lock, [&] { return !slot.starting; });
    monitor = std::move(slot.monitor);
  }
  if (monitor) gst_device_monitor_stop(monitor.get());
}

bool ready() {
  MonitorSlot& slot = monitor_slot();
  std::lock_guard lock(slot.mutex);
  return static_cast<bool>(slot.monitor);
}

bool wait_ready(std::chrono::milliseconds timeout) {
  init();
  const auto since = std::chrono::steady_clock::now();
  while (!ready()) {
    if (std::chrono::steady_clock::now() - since >= timeout) return ready();
    std::this_thread::sleep_for(ready_poll);
  }
  return true;
}

std::vector<Device> devices(std::string_view device_class) {
  init();
  const std::string classes(device_class);
  std::vector<Device> out;
  MonitorSlot& slot = monitor_slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.monitor) return out;
  GList* all = gst_device_monitor_get_devices(slot.monitor.get());
  for (GList* item = all; item; item = item->next) {
    Device device = Device::adopt(GST_DEVICE(item->data));
    if (gst_device_has_classes(device.get(), classes.c_str())) out.push_back(std::move(device));
  }
  g_list_free(all);
  return out;
}

std::vector<std::string> list(std::string_view device_class) {
  std::vector<std::string> names;
  for (const Device& device : devices(device_class)) {
    if (is_output_monitor(device.get())) continue;
    std::string name = display_name(device.get());
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

Result<gst::Element> create_element(std::string_view name, std::string_view device_class) {
  wait_ready(create_wait);
  for (const Device& device : devices(device_class)) {
    if (display_name(device.get()) != name) continue;
    gst::Element element = gst::Element::sink(gst_device_create_element(device.get(), nullptr));
    if (!element) return Error("Failed to create element for device");
    return element;
  }
  return Error(fmt::format("device not found: {}", name));
}

std::optional<std::string> matching_microphone(std::string_view camera) {
  const std::vector<std::string> camera_words = name_words(camera);
  std::optional<std::string> best;
  std::size_t best_score = 0;
  for (std::string& microphone : list("Audio/Source")) {
    std::size_t score = 0;
    for (const std::string& word : name_words(microphone))
      score += std::count(camera_words.begin(), camera_words.end(), word) > 0;
    // Equal scores: the later microphone wins.
    if (score >= best_score && score > 0) {
      best_score = score;
      best = std::move(microphone);
    }
  }
  return best;
}

}  // namespace zelvan::media::devices
