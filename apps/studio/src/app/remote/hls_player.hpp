#pragma once
// The HLS player the LAN-live page loads when the browser cannot play HLS itself: hls.js 1.5.20,
// minified, kept in the repository (apps/studio/third_party/hls.js/) and built into the program,
// so the page plays on a network without internet access.
#include <memory>
#include <string>

namespace zelvan::studio::remote {

// Where the server answers with the player.
inline constexpr const char* hls_player_path = "/player/hls.min.js";
// The Subresource Integrity hash of exactly that file, which the page asks the browser to check.
inline constexpr const char* hls_player_integrity = "sha384-V5ruNBgmYcC3SJRUQeNykAAAgde5gOFq/Hu0CZj7bygDP0yRIhkvX8+w0u/7mRvr";

// The player's bytes, one copy for every connection that sends them.
std::shared_ptr<const std::string> hls_player();

}  // namespace zelvan::studio::remote
