#pragma once
// What the media tests run on: GStreamer, a scratch folder, an Xvfb display and a PulseAudio
// server. Servers are started on first use, once per process, and stopped when the process ends
// (or dies: they are bound to it).
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zelvan::media::testing {

// Generous: CI machines are small and busy.
inline constexpr auto long_wait = std::chrono::seconds(30);

void init_gstreamer();

// Polls `done` every 20 ms until it holds or `timeout` passes; whether it held.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = long_wait);

// The folder of this process's scratch files.
const std::filesystem::path& scratch_dir();

// DISPLAY of an Xvfb server started for this process.
const std::string& x_display();
// Starts a PulseAudio server with the null sink "zelvan_out" (the default sink) and points
// PULSE_SERVER at it.
void pulse_server();
// Runs pactl against the test's PulseAudio server; its standard output.
std::string pactl(const std::string& arguments);

}  // namespace zelvan::media::testing
