#pragma once
// The samples of a fragmented MP4 recording, read from its fragments' own indexes, and the
// ordinary sample tables that describe the same samples in one index.
#include <cstdint>
#include <vector>

#include "output/mp4_boxes.hpp"

namespace zelvan::media::output::mp4 {

struct Sample {
  std::uint64_t offset = 0;  // in the file
  std::uint32_t size = 0;
  std::uint32_t duration = 0;  // in the track's time scale
  std::int32_t composition = 0;
  bool sync = true;
};

struct Track {
  std::uint32_t id = 0;
  std::vector<Sample> samples;
};

// Adds the samples one fragment ("moof" box, parsed, at `moof_at` in the file) describes to the
// tracks made from the index's "trex" defaults.
Status add_fragment(const Box& moof, std::uint64_t moof_at, const Box& mvex, std::vector<Track>& tracks);

// The index rewritten for the samples as they now lie: each track's sample tables rebuilt (one
// sample a chunk, 64-bit chunk offsets when `wide`), durations set, the fragments' "mvex" gone.
Result<Box> whole_index(const Box& moov, const std::vector<Track>& tracks, bool wide);

// The index's size with the tables whole_index writes.
Result<std::uint64_t> whole_index_size(const Box& moov, const std::vector<Track>& tracks, bool wide);

}  // namespace zelvan::media::output::mp4
