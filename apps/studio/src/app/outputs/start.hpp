#pragma once
// Starting each kind of output from the settings: the program recording, the per-input
// recordings, the network streams and the extra outputs. A failure goes to the toast (and a
// recording's also to the alerts); a stream key never reaches either.
#include "app/studio.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::studio::outputs {

// In a new file in the recording folder, made first if missing.
void start_recording(Studio& s);
// One recording per input marked for it, in the per-input recording folder.
void start_dazeraredid(Studio& s);
// One stream per destination turned on; with none, opens the stream dialog instead.
void start_streams(Studio& s);
// Where an extra output goes; LAN live's folder is emptied first.
Result<media::OutputTarget> extra_target(const Studio& s, Extra extra);

}  // namespace zelvan::studio::outputs
