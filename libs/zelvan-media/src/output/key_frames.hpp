#pragma once
// Key frames by the pictures' time rather than their count.
#include <gst/gst.h>

namespace zelvan::media::output {

// Asks `encoder` for a key frame at its first picture and then at the first picture stamped
// `interval` or more after the last one asked for. Pictures dropped before the encoder (a
// live output whose encoder fell behind) would stretch an interval counted in frames.
void ask_key_frames_every(GstElement* encoder, GstClockTime interval);

}  // namespace zelvan::media::output
