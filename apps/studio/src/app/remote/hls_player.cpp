// The assembler reads the player's bytes from the file (.incbin), so they cost no compile time.
// Its SHA-256 stands here so that a compiler cache, which does not see the file, never hands
// back an object built from another version:
// d016c1230496ee59f3f5b01c16cce4cc01b5a1d3d357adec200c908b131ebe49
#include "app/remote/hls_player.hpp"

asm(".pushsection .rodata\n"
    "zelvan_hls_player_begin:\n"
    "  .incbin \"" ZELVAN_HLS_PLAYER_FILE "\"\n"
    "zelvan_hls_player_end:\n"
    "  .popsection\n");

extern "C" const char zelvan_hls_player_begin[];
extern "C" const char zelvan_hls_player_end[];

namespace zelvan::studio::remote {

std::shared_ptr<const std::string> hls_player() {
  static const auto bytes = std::make_shared<const std::string>(
      zelvan_hls_player_begin, static_cast<std::size_t>(zelvan_hls_player_end - zelvan_hls_player_begin));
  return bytes;
}

}  // namespace zelvan::studio::remote
