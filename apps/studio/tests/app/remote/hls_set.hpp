#pragma once
// A short LAN-live set as a real HLS muxer writes it: "live.m3u8" and the segments
// "segment00000.ts" and "segment00001.ts", one second each of GStreamer's test picture.
#include <filesystem>

namespace zelvan::studio::remote::testing {

// Writes the set into `folder`; false when the pipeline could not run to its end.
bool write_hls_set(const std::filesystem::path& folder);

}  // namespace zelvan::studio::remote::testing
