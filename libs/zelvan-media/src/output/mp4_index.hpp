#pragma once
// MP4 recordings written as fragments and finished as ordinary files.
//
// The muxer writes a recording as one-second fragments, each with its own small index, so that a
// recording cut off by a crash plays up to its last fragment; while it runs, the header at the
// start of the file is kept saying how long the recording is, since some players (GStreamer's)
// take the length from there. When the recording finishes, one whole index is made from the
// fragments' and put at the start of the file, in place: instead of copying the media behind it,
// some of the first samples move to the end of the file and the others close up behind the index
// that takes their place, so about the index's size and four megabytes are written, however long
// the recording. The moved samples are written and synced before the new index refers to them;
// the new start of the file is then written at once.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "zelvan/base/result.hpp"

namespace zelvan::media::output {

// Makes a finished fragmented recording an ordinary MP4 with its whole index first. Nothing to
// do for a file that is not fragmented and has its index first already. Errors (a layout this
// does not know, a file that cannot be read or written) leave the file as it was.
Status move_index_first(const std::filesystem::path& file);

// Keeps the length in a fragmented recording's header up to date while it is written.
class LengthStamp {
 public:
  explicit LengthStamp(std::filesystem::path file) : file_(std::move(file)) {}
  // Writes `length` into the header, found the first time it is asked (errors are left for the
  // next time: the muxer may not have written it yet).
  Status update(std::chrono::nanoseconds length);

 private:
  struct Fields {
    std::uint64_t movie_at = 0;  // the duration field of "mvhd"
    bool movie_wide = false;
    std::uint32_t scale = 0;
    std::optional<std::uint64_t> extends_at;  // the duration field of "mehd"
    bool extends_wide = false;
  };
  std::filesystem::path file_;
  std::optional<Fields> fields_;
};

}  // namespace zelvan::media::output
