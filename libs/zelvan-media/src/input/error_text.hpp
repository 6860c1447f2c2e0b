#pragma once
// What an input's pipeline error says to the operator: which file or address, and what failed
// (not found, not a video, no decoder for its format, connection refused …) instead of
// GStreamer's generic "Internal data stream error.".
#include <gst/gst.h>
#include <string>
#include <string_view>

namespace zelvan::media {

// The file path of a "file://" URI, or the URI with any user name and password shown as
// "****"; "" for no URI.
std::string shown_source(std::string_view uri);

// "<source>: <cause>" for an ERROR message (just the cause when `source` is empty). When a network
// source stops without a reason of its own, its server is asked whether it can be reached (up to
// 2 s, on the calling thread).
// `missing` is the description of a decoder that the pipeline reported missing, if any.
std::string input_error_text(GstMessage* error, std::string_view source, std::string_view missing);

}  // namespace zelvan::media
