#pragma once
// The windowless self test: mixes bars with a title card, sends the program to one recording
// or stream for about six seconds, stops it and reports on the console.
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "zelvan/media/output_records.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {

// The target the command line asks the self test for: "--selftest-record" [path] records an
// MP4 to the path ("selftest.mp4" when absent, whatever its extension); "--selftest-stream"
// [url [key]] streams there (each empty when absent). None when the first argument is
// neither, exactly. `args` excludes the program name; further arguments are ignored.
std::optional<media::OutputTarget> selftest_target(std::span<const std::string> args);

// What the self test runs on; the defaults are the real ones.
struct SelftestServices {
  EngineServices engine;
  // Waits between two looks at the output; none means sleeping for that long.
  std::function<void(std::chrono::milliseconds)> wait;
};

// Runs the self test against `target` and returns whether it failed. GStreamer must be
// initialised unless `services` bring their own media. It passes only when the output went
// live, stayed on until it was stopped, then came to rest as Stopped and, for a recording,
// left a non-empty file. Prints "selftest ok: ..." on standard output when it passes, else the
// reason on standard error. The stream key is never printed.
bool selftest(const media::OutputTarget& target, SelftestServices services = {});

}  // namespace zelvan::studio
