#pragma once
// Fake cameras and microphones made of GStreamer test sources, offered by a device provider
// registered in the test process, so that the device monitor finds the same devices on every
// machine. What it offers:
//   cameras      "Nova HD Webcam Q20", "Twin Cam" (twice), "Broken Cam" (no element),
//                "Ghost Cam" (a missing device node)
//   microphones  "Built-in Audio Analog Stereo", "Nova HD Webcam Q20 Analog Stereo",
//                "Orbit Left Mic", "Orbit Right Mic", "Zeta 1a2b 3c4d", and the output monitor
//                "Studio Output Monitor"
// The device monitor is process-wide: whatever is chosen here must be chosen before it starts.

namespace zelvan::media::testing {

// Starts PulseAudio and registers the fake device providers ("zelvantestdevices", and one posing
// as "pipewiredeviceprovider").
void register_fake_devices();
// Instead of register_fake_devices(): the fake provider offers nothing and every other device
// provider is ranked NONE, so the running monitor finds no device at all.
void register_no_devices();
// register_fake_devices(), then starts the device monitor and waits until it is ready.
void fake_devices();

// While one is held, the device monitor cannot finish starting: the fake provider's scan waits,
// so a test can see the time before the monitor is ready.
class DeviceScanHold {
 public:
  DeviceScanHold();
  ~DeviceScanHold();
  DeviceScanHold(const DeviceScanHold&) = delete;
  DeviceScanHold& operator=(const DeviceScanHold&) = delete;
  // Lets the scan go on (at most once).
  void release();

 private:
  bool held_ = true;
};

}  // namespace zelvan::media::testing
