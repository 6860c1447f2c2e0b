#pragma once
// The windowless self test: mixes bars with a title card, sends the program to one recording
// or stream for about six seconds, stops it and reports on the console.
#include <optional>
#include <span>
#include <string>

#include "zelvan/media/output_records.hpp"

namespace zelvan::studio {

// The target the command line asks the self test for: "--selftest-record" [path] records an
// MP4 to the path ("selftest.mp4" when absent, whatever its extension); "--selftest-stream"
// [url [key]] streams there (each empty when absent). None when the first argument is
// neither, exactly. `args` excludes the program name; further arguments are ignored.
std::optional<media::OutputTarget> selftest_target(std::span<const std::string> args);

// Runs the self test against `target` and returns whether it failed. GStreamer must be
// initialised. It passes only when the output came to rest as Stopped through its end of
// stream and, for a recording, left a non-empty file. Prints "selftest ok: ..." on standard
// output when it passes, else the reason on standard error. The stream key is never printed.
bool selftest(const media::OutputTarget& target);

}  // namespace zelvan::studio
