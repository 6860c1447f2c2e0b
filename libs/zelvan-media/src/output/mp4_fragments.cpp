/*
 * Converts between the two ways an MP4 describes its samples. add_fragment walks one fragment's
 * track and run headers and appends each sample, with its absolute file offset, to the matching
 * track; it must be called in file order, since the tables take samples as they stand in the
 * vector. whole_index then copies the old index, replaces each track's sample tables with ones
 * built by sample_tables, and fills in the durations. In between, the caller may change offsets,
 * but not the number of samples if a size from whole_index_size is to hold.
 */
#include "output/mp4_fragments.hpp"

#include <algorithm>
#include <numeric>

namespace zelvan::media::output::mp4 {

namespace {

struct Reader {
  const Bytes& bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t take(int n) {
    // Failure sticks: after one short read each later take returns 0 without moving, so callers
    // can read a group of fields and test ok once at the end.
    if (!ok || bytes.size() - at < static_cast<std::size_t>(n)) {
      ok = false;
      return 0;
    }
    const auto v = read_be(bytes.data() + at, n);
    at += static_cast<std::size_t>(n);
    return v;
  }
};

struct Defaults {
  std::uint32_t duration = 0, size = 0, flags = 0;
};

// The bit marks a sample that is not a sync sample, so flags of 0 mean a key frame.
bool is_sync(std::uint32_t flags) { return (flags & 0x00010000) == 0; }

std::uint32_t track_id(const Box& trak) {
  const Box* tkhd = trak.child("tkhd");
  if (!tkhd || tkhd->payload.size() < 24) return 0;
  // The id follows the version word and two times, which are 4 bytes each in version 0 (4 + 4 + 4
  // = 12) and 8 each in version 1 (4 + 8 + 8 = 20).
  const int at = tkhd->payload[0] == 1 ? 20 : 12;
  return static_cast<std::uint32_t>(read_be(tkhd->payload.data() + at, 4));
}

// Sets a duration field that is 32 bits wide in version 0 of the box and 64 in version 1.
void set_duration(Box* box, int at_v0, int at_v1, std::uint64_t duration) {
  if (!box || box->payload.empty()) return;
  const bool v1 = box->payload[0] == 1;
  const int at = v1 ? at_v1 : at_v0;
  if (box->payload.size() < static_cast<std::size_t>(at + (v1 ? 8 : 4))) return;
  write_be(box->payload.data() + at, v1 ? duration : std::min<std::uint64_t>(duration, 0xFFFFFFFF), v1 ? 8 : 4);
}

std::uint32_t timescale(const Box* box, int at_v0, int at_v1) {
  // Zero stands for a box that is absent or too short, and callers treat it as an error before
  // dividing by it. The length test uses the version 1 offset for both versions.
  if (!box || box->payload.size() < static_cast<std::size_t>(at_v1 + 4)) return 0;
  return static_cast<std::uint32_t>(read_be(box->payload.data() + (box->payload[0] == 1 ? at_v1 : at_v0), 4));
}

Box sample_tables(const Box& stsd, const Track& track, bool wide) {
  Box stbl;
  stbl.type = "stbl";
  stbl.container = true;
  stbl.children.push_back(stsd);
  const auto& s = track.samples;
  {
    Bytes body;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& x : s) {
      // Equal neighbours share an entry: durations 512, 512, 512, 600 become (3, 512) and (1,
      // 600).
      if (!runs.empty() && runs.back().second == x.duration) ++runs.back().first;
      else runs.emplace_back(1, x.duration);
    }
    append_be(body, runs.size(), 4);
    for (const auto& [n, d] : runs) append_be(body, n, 4), append_be(body, d, 4);
    stbl.children.push_back(full_box("stts", 0, 0, std::move(body)));
  }
  if (std::ranges::any_of(s, [](const Sample& x) { return x.composition != 0; })) {
    Bytes body;
    std::vector<std::pair<std::uint32_t, std::int32_t>> runs;
    for (const auto& x : s) {
      if (!runs.empty() && runs.back().second == x.composition) ++runs.back().first;
      else runs.emplace_back(1, x.composition);
    }
    append_be(body, runs.size(), 4);
    for (const auto& [n, c] : runs) append_be(body, n, 4), append_be(body, static_cast<std::uint32_t>(c), 4);
    // Version 0 of this table holds unsigned offsets, so a single negative one calls for version
    // 1, where the same 32 bits are read as signed.
    const bool negative = std::ranges::any_of(s, [](const Sample& x) { return x.composition < 0; });
    stbl.children.push_back(full_box("ctts", negative ? 1 : 0, 0, std::move(body)));
  }
  // Leaving the table out means that every sample is a sync sample, as is usual for sound. When it
  // is written, samples are numbered from 1.
  if (!std::ranges::all_of(s, &Sample::sync)) {
    Bytes body;
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i].sync) numbers.push_back(static_cast<std::uint32_t>(i + 1));
    append_be(body, numbers.size(), 4);
    for (const auto n : numbers) append_be(body, n, 4);
    stbl.children.push_back(full_box("stss", 0, 0, std::move(body)));
  }
  {
    Bytes body;
    append_be(body, 1, 4);  // one entry: every chunk holds one sample of description 1
    append_be(body, 1, 4);
    append_be(body, 1, 4);
    append_be(body, 1, 4);
    stbl.children.push_back(full_box("stsc", 0, 0, std::move(body)));
  }
  {
    Bytes body;
    // A common size of 0 announces that a separate size for each sample follows.
    append_be(body, 0, 4);
    append_be(body, s.size(), 4);
    for (const auto& x : s) append_be(body, x.size, 4);
    stbl.children.push_back(full_box("stsz", 0, 0, std::move(body)));
  }
  {
    Bytes body;
    append_be(body, s.size(), 4);
    for (const auto& x : s) append_be(body, x.offset, wide ? 8 : 4);
    stbl.children.push_back(full_box(wide ? "co64" : "stco", 0, 0, std::move(body)));
  }
  return stbl;
}

}  // namespace

Status add_fragment(const Box& moof, std::uint64_t moof_at, const Box& mvex, std::vector<Track>& tracks) {
  std::uint64_t previous_end = moof_at;
  for (const Box* traf : moof.all("traf")) {
    const Box* tfhd = traf->child("tfhd");
    if (!tfhd) return Error("a fragment has no track header");
    Reader h{tfhd->payload};
    const auto flags = static_cast<std::uint32_t>(h.take(4) & 0xFFFFFF);
    const auto id = static_cast<std::uint32_t>(h.take(4));
    Defaults d;
    for (const Box* trex : mvex.all("trex")) {
      // The track's defaults from the index come first; the fragment's header may override them
      // below, and a run may override both.
      if (trex->payload.size() >= 24 && read_be(trex->payload.data() + 4, 4) == id)
        d = {static_cast<std::uint32_t>(read_be(trex->payload.data() + 12, 4)),
             static_cast<std::uint32_t>(read_be(trex->payload.data() + 16, 4)),
             static_cast<std::uint32_t>(read_be(trex->payload.data() + 20, 4))};
    }
    // Data offsets count from the start of the moof for the first track, or when the flag asks for
    // it; a later track without the flag continues where the previous one's data ended. An
    // explicit base offset replaces either.
    std::uint64_t base = (flags & 0x20000) || traf == moof.all("traf").front() ? moof_at : previous_end;
    if (flags & 0x1) base = h.take(8);
    // The sample description index is not used, but it must be consumed because the optional
    // fields lie back to back in a fixed order.
    if (flags & 0x2) h.take(4);
    if (flags & 0x8) d.duration = static_cast<std::uint32_t>(h.take(4));
    if (flags & 0x10) d.size = static_cast<std::uint32_t>(h.take(4));
    if (flags & 0x20) d.flags = static_cast<std::uint32_t>(h.take(4));
    if (!h.ok) return Error("a fragment's track header is cut short");
    const auto track = std::ranges::find(tracks, id, &Track::id);
    if (track == tracks.end()) return Error("a fragment names a track the index does not have");
    std::uint64_t next = base;
    for (const Box* trun : traf->all("trun")) {
      Reader r{trun->payload};
      const auto head = r.take(4);
      const bool v1 = (head >> 24) == 1;
      const auto tflags = static_cast<std::uint32_t>(head & 0xFFFFFF);
      const auto count = r.take(4);
      // The offset is signed, so it is sign-extended before the unsigned addition. With a base of
      // 1000 and an offset of 108, samples of 300 and 200 bytes lie at 1108 and 1408, and a
      // following run without an offset starts at 1608.
      if (tflags & 0x1) next = base + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(r.take(4))));
      const bool own_first_flags = (tflags & 0x4) != 0;
      const std::uint32_t first_flags = own_first_flags ? static_cast<std::uint32_t>(r.take(4)) : d.flags;
      for (std::uint64_t i = 0; i < count && r.ok; ++i) {
        Sample x;
        x.duration = (tflags & 0x100) ? static_cast<std::uint32_t>(r.take(4)) : d.duration;
        x.size = (tflags & 0x200) ? static_cast<std::uint32_t>(r.take(4)) : d.size;
        const std::uint32_t sample_flags =
            (tflags & 0x400) ? static_cast<std::uint32_t>(r.take(4)) : (i == 0 ? first_flags : d.flags);
        if (tflags & 0x800) {
          const auto c = static_cast<std::uint32_t>(r.take(4));
          x.composition = v1 ? static_cast<std::int32_t>(c) : static_cast<std::int32_t>(std::min<std::uint32_t>(c, 0x7FFFFFFF));
        }
        x.sync = is_sync(sample_flags);
        x.offset = next;
        next += x.size;
        track->samples.push_back(x);
      }
      if (!r.ok) return Error("a fragment's sample run is cut short");
    }
    previous_end = next;
  }
  return ok_status();
}

Result<Box> whole_index(const Box& moov, const std::vector<Track>& tracks, bool wide) {
  Box out = moov;
  // This box announces fragments; left in, it would tell players to look for more samples than the
  // tables list.
  std::erase_if(out.children, [](const Box& b) { return b.type == "mvex"; });
  Box* mvhd = out.child("mvhd");
  const std::uint32_t movie_scale = timescale(mvhd, 12, 20);
  if (movie_scale == 0) return Error("the index has no movie time scale");
  std::uint64_t movie_duration = 0;
  for (auto& trak : out.children) {
    if (trak.type != "trak") continue;
    const auto track = std::ranges::find(tracks, track_id(trak), &Track::id);
    Box* mdia = trak.child("mdia");
    Box* minf = mdia ? mdia->child("minf") : nullptr;
    Box* stbl = minf ? minf->child("stbl") : nullptr;
    const Box* stsd = stbl ? stbl->child("stsd") : nullptr;
    if (track == tracks.end() || !stsd) return Error("a track of the index is incomplete");
    const std::uint32_t scale = timescale(mdia->child("mdhd"), 12, 20);
    if (scale == 0) return Error("a track has no time scale");
    const std::uint64_t duration = std::accumulate(track->samples.begin(), track->samples.end(), std::uint64_t{0},
                                                   [](std::uint64_t a, const Sample& x) { return a + x.duration; });
    // Rounded down into the movie's scale: 30720 ticks at 15360 a second are 2000 at a movie scale
    // of 1000. The longest track gives the movie's duration.
    const std::uint64_t in_movie = duration * movie_scale / scale;
    movie_duration = std::max(movie_duration, in_movie);
    set_duration(mdia->child("mdhd"), 16, 24, duration);
    set_duration(trak.child("tkhd"), 20, 28, in_movie);
    *stbl = sample_tables(*stsd, *track, wide);
  }
  set_duration(mvhd, 16, 24, movie_duration);
  return out;
}

Result<std::uint64_t> whole_index_size(const Box& moov, const std::vector<Track>& tracks, bool wide) {
  // Builds the whole index just to measure it. Offsets have a fixed width, so the result stays
  // true after samples are given new positions, provided that wide and the sample counts are the
  // same.
  auto index = whole_index(moov, tracks, wide);
  if (!index) return std::move(index).error();
  return serialized_size(*index);
}

}  // namespace zelvan::media::output::mp4
