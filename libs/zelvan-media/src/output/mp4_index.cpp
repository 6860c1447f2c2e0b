/*
 * Finishes a fragmented MP4 in place and keeps the length in a file's header up to date.
 * move_index_first lists the top-level boxes, gathers the samples from the fragments, and plans
 * which of them must give way to a complete index at the old index's position. It copies those
 * behind the end of the file and syncs, and only then overwrites the front, so the old layout
 * stays readable until that last write. LengthStamp::update is separate: it finds the duration
 * fields once, remembers where they are, and rewrites them on each call.
 */
#include "output/mp4_index.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "output/mp4_fragments.hpp"

namespace zelvan::media::output {

namespace {

using mp4::Bytes;
using mp4::read_be;

struct TopBox {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  std::uint32_t header = 0;
  std::string type;
};

// How far past the room the index needs the samples that may move reach: a few seconds of media,
// so that among them are enough small ones (sound) to close the gap to within a few bytes.
constexpr std::uint64_t region_slack = 4 << 20;

Error system_error(std::string_view what) {
  // Reads errno, so it has to be called straight after the failed system call, before anything
  // else can change it.
  return Error(fmt::format("{}: {}", what, std::generic_category().message(errno)));
}

// Owns the descriptor and is not copyable, because two owners would close it twice. Opening does
// not create a missing file. Reads and writes name their position, so size() moving the file
// offset does not disturb them.
class File {
 public:
  explicit File(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool open() const { return fd_ >= 0; }

  Status read(std::uint64_t at, std::uint8_t* into, std::size_t n) const {
    // One call may transfer fewer bytes than asked, so this goes on until all are in. A return of
    // 0 is the end of the file and not a system error, hence the separate message.
    while (n > 0) {
      const ssize_t got = ::pread(fd_, into, n, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return got < 0 ? system_error("read") : Error("the file ends inside a box");
      into += got, at += static_cast<std::uint64_t>(got), n -= static_cast<std::size_t>(got);
    }
    return ok_status();
  }
  Status write(std::uint64_t at, const std::uint8_t* from, std::size_t n) const {
    while (n > 0) {
      const ssize_t put = ::pwrite(fd_, from, n, static_cast<off_t>(at));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return system_error("write");
      from += put, at += static_cast<std::uint64_t>(put), n -= static_cast<std::size_t>(put);
    }
    return ok_status();
  }
  Status sync() const { return ::fdatasync(fd_) == 0 ? ok_status() : system_error("sync"); }
  Result<std::uint64_t> size() const {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) return system_error("size");
    return static_cast<std::uint64_t>(end);
  }

 private:
  int fd_;
};

Result<std::vector<TopBox>> top_level_boxes(const File& file, std::uint64_t end) {
  std::vector<TopBox> boxes;
  for (std::uint64_t at = 0; at < end;) {
    if (end - at < 8) return Error("the file ends inside a box header");
    std::array<std::uint8_t, 16> head{};
    // Reads the long header in one go where it can. A last box of only 8 to 15 bytes still has to
    // be accepted, unless it claims a 64-bit size.
    const std::size_t want = end - at >= 16 ? 16 : 8;
    if (auto read = file.read(at, head.data(), want); !read) return std::move(read).error();
    TopBox box{at, read_be(head.data(), 4), 8, std::string(reinterpret_cast<const char*>(head.data()) + 4, 4)};
    if (box.size == 1) {
      if (want < 16) return Error("the file ends inside a box header");
      box.size = read_be(head.data() + 8, 8);
      box.header = 16;
    } else if (box.size == 0) {
      box.size = end - at;
    }
    if (box.size < box.header || box.size > end - at) return Error(fmt::format("a \"{}\" box runs past the end", box.type));
    boxes.push_back(box);
    // Jumps by the size in the header, so media of any length is passed over without being read.
    at += box.size;
  }
  return boxes;
}

Result<mp4::Box> read_box(const File& file, const TopBox& box) {
  Bytes bytes(box.size);
  if (auto read = file.read(box.at, bytes.data(), bytes.size()); !read) return std::move(read).error();
  auto parsed = mp4::parse_boxes(bytes.data(), bytes.size());
  if (!parsed) return std::move(parsed).error();
  // The range holds exactly one box of at least a header's length, so a successful parse has a
  // first element.
  return std::move(parsed->front());
}

}  // namespace

Status move_index_first(const std::filesystem::path& path) {
  const File file(path);
  if (!file.open()) return system_error("open");
  auto end = file.size();
  if (!end) return std::move(end).error();
  auto boxes = top_level_boxes(file, *end);
  if (!boxes) return std::move(boxes).error();
  const auto moov_at = std::ranges::find(*boxes, "moov", &TopBox::type);
  if (moov_at == boxes->end()) return Error("no index");
  auto moov = read_box(file, *moov_at);
  if (!moov) return std::move(moov).error();
  const mp4::Box* mvex = moov->child("mvex");
  // An index without this box describes an ordinary file. If it already stands before the media
  // there is nothing to do, so a second call on a finished file succeeds without writing.
  if (!mvex) {
    const auto first_media = std::ranges::find(*boxes, "mdat", &TopBox::type);
    if (first_media == boxes->end() || moov_at->at < first_media->at) return ok_status();
    return Error("the index follows the media but the file is not fragmented");
  }

  // Every sample, from the fragments' own indexes.
  std::vector<mp4::Track> tracks;
  for (const auto& trak : moov->all("trak")) {
    const mp4::Box* tkhd = trak->child("tkhd");
    if (!tkhd || tkhd->payload.size() < 24) return Error("a track has no header");
    tracks.push_back({static_cast<std::uint32_t>(read_be(tkhd->payload.data() + (tkhd->payload[0] == 1 ? 20 : 12), 4)), {}});
  }
  for (const auto& box : *boxes) {
    if (box.type != "moof") continue;
    auto moof = read_box(file, box);
    if (!moof) return std::move(moof).error();
    if (auto added = mp4::add_fragment(*moof, box.at, *mvex, tracks); !added) return added;
  }
  // A sample's extent in the old file. The new position, to, is filled in only when the sample is
  // copied, either behind the old end (moves) or packed behind the new index.
  struct Piece {
    std::uint64_t at, size, to = 0;
    bool moves = false;
  };
  std::vector<Piece> pieces;
  for (const auto& t : tracks)
    for (const auto& x : t.samples) {
      if (x.offset + x.size > *end) return Error("a fragment points past the end of the file");
      pieces.push_back({x.offset, x.size});
    }
  if (pieces.empty()) return Error("the recording holds no samples");
  // The searches by offset below and the order of packing rely on this sorting, which is why the
  // choice by size sorts pointers and leaves this vector alone.
  std::ranges::sort(pieces, {}, &Piece::at);

  // The whole index and a media header take the place of the old index and of the first
  // samples. Of those, enough to make room move behind everything else (inside a "free" box,
  // dead space to anyone reading the old layout); the others close up behind the new header.
  // Moving the largest that fit first and then the smallest that closes the gap leaves next to
  // nothing unused.
  const std::uint64_t front = moov_at->at;
  // 32-bit chunk offsets while the file, the index and the moved samples stay well within them.
  const bool wide = *end > (std::uint64_t{1} << 31);
  auto index_size = mp4::whole_index_size(*moov, tracks, wide);
  if (!index_size) return std::move(index_size).error();
  // Samples from cut onwards keep their place. The 16 allows for the longest media header, whose
  // real length is not known yet; when the recording is short, cut is the end of the file.
  const auto cut_at = std::ranges::lower_bound(pieces, front + *index_size + 16 + region_slack, {}, &Piece::at);
  const std::uint64_t cut = cut_at == pieces.end() ? *end : cut_at->at;
  std::uint64_t region_bytes = 0;
  for (auto it = pieces.begin(); it != cut_at; ++it) region_bytes += it->size;
  const std::uint64_t moved_to = *end;
  const std::uint32_t free_header = mp4::header_for(region_bytes + 16);
  // How much will move is still open, so both header lengths are chosen for the case that every
  // sample before cut moves. The real sizes can only be smaller and therefore fit.
  const std::uint32_t media_header = mp4::header_for(moved_to + free_header + region_bytes - front);
  if (cut < front + *index_size + media_header) return Error("the index is larger than the media");
  // With front 40, an index of 2000, a header of 8 and cut at 10040, room is 7992. If the samples
  // before cut add up to 9000 bytes, 1008 of them have to move.
  const std::uint64_t room = cut - (front + *index_size + media_header);
  const std::uint64_t need = region_bytes > room ? region_bytes - room : 0;
  std::uint64_t moving = 0;
  {
    std::vector<Piece*> by_size;
    for (auto it = pieces.begin(); it != cut_at; ++it) by_size.push_back(&*it);
    std::ranges::stable_sort(by_size, std::greater{}, &Piece::size);
    // Continuing with that need of 1008 and sizes 5000, 2400, 900, 300, 200 and 200: this pass
    // takes the 900, since any other would overshoot. The next pass closes the gap of 108 with a
    // 200, so 1100 bytes move and 92 stay unused.
    for (Piece* p : by_size)
      if (moving + p->size <= need) p->moves = true, moving += p->size;
    for (auto it = by_size.rbegin(); moving < need && it != by_size.rend(); ++it)
      if (!(*it)->moves && (*it)->size >= need - moving) (*it)->moves = true, moving += (*it)->size;
    for (auto it = by_size.rbegin(); moving < need && it != by_size.rend(); ++it)
      if (!(*it)->moves) (*it)->moves = true, moving += (*it)->size;
  }
  const std::uint64_t new_end = moved_to + free_header + moving;

  // 1. The moving samples, copied behind everything else and synced.
  const Bytes moved_header = mp4::box_header("free", free_header + moving, free_header);
  if (auto w = file.write(moved_to, moved_header.data(), moved_header.size()); !w) return w;
  Bytes block;
  std::uint64_t at_end = moved_to + free_header;
  for (auto it = pieces.begin(); it != cut_at; ++it) {
    if (!it->moves) continue;
    block.resize(it->size);
    if (auto r = file.read(it->at, block.data(), block.size()); !r) return r;
    if (auto w = file.write(at_end, block.data(), block.size()); !w) return w;
    it->to = at_end;
    at_end += it->size;
  }
  // The front write destroys the originals of these samples, so the copies must be on disk before
  // it begins.
  if (auto s = file.sync(); !s) return s;

  // 2. The whole index, the media header that spans from it to the end of the file, and the
  // samples that stay in front, closed up behind it.
  Bytes front_bytes(cut - front, 0);
  std::uint64_t packed = front + *index_size + media_header;
  for (auto it = pieces.begin(); it != cut_at; ++it) {
    if (it->moves) continue;
    if (auto r = file.read(it->at, front_bytes.data() + (packed - front), it->size); !r) return r;
    it->to = packed;
    packed += it->size;
  }
  for (auto& t : tracks)
    for (auto& x : t.samples)
      if (x.offset < cut) x.offset = std::ranges::lower_bound(pieces, x.offset, {}, &Piece::at)->to;
  auto index = mp4::whole_index(*moov, tracks, wide);
  if (!index) return std::move(index).error();
  Bytes index_bytes;
  mp4::serialize(*index, index_bytes);
  // The layout was planned around the predicted size. Stopping here leaves the old front
  // untouched, with only the additional free box at the end.
  if (index_bytes.size() != *index_size) return Error("the index came out at another size");
  std::memcpy(front_bytes.data(), index_bytes.data(), index_bytes.size());
  // Spans the packed samples, the untouched rest with its old fragment headers, and the free box.
  // A reader of the new layout thus sees one media box and no fragments.
  const Bytes media = mp4::box_header("mdat", new_end - (front + *index_size), media_header);
  std::memcpy(front_bytes.data() + *index_size, media.data(), media.size());
  // One write: only a crash within it leaves the start of the file damaged.
  if (auto w = file.write(front, front_bytes.data(), front_bytes.size()); !w) return w;
  return file.sync();
}

Status LengthStamp::update(std::chrono::nanoseconds length) {
  const File file(file_);
  if (!file.open()) return system_error("open");
  // The positions are searched for only until they are found. An error on the way leaves fields_
  // empty, so the next call tries again.
  if (!fields_) {
    Bytes head(64 * 1024);
    auto size = file.size();
    if (!size) return std::move(size).error();
    head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), *size)));
    if (auto r = file.read(0, head.data(), head.size()); !r) return r;
    // The boxes at the start: "ftyp", then the index with "mvhd" and "mvex"/"mehd" inside.
    Fields f;
    bool movie = false;
    const auto walk = [&](auto& self, std::size_t from, std::size_t to) -> void {
      for (std::size_t at = from; at + 8 <= to;) {
        const std::uint64_t box = read_be(&head[at], 4);
        // Stops this level at a box that does not lie wholly within the bytes read. The index is
        // therefore entered only if it ends within the first 64 KiB.
        if (box < 8 || box > to - at) return;
        const std::string_view type(reinterpret_cast<const char*>(&head[at + 4]), 4);
        if ((type == "moov" || type == "mvex")) self(self, at + 8, at + box);
        if (type == "mvhd" && box >= 32) {
          // Positions count from the start of the box: 8 bytes of header, 4 of version and flags,
          // then two times of 4 or 8 bytes. The scale thus lies at 20 or 28, and the duration
          // follows it.
          const bool wide = head[at + 8] == 1;
          f.scale = static_cast<std::uint32_t>(read_be(&head[at + (wide ? 28 : 20)], 4));
          f.movie_at = at + (wide ? 32 : 24);
          f.movie_wide = wide;
          movie = true;
        }
        if (type == "mehd" && box >= 16) {
          f.extends_wide = head[at + 8] == 1;
          f.extends_at = at + 12;
        }
        at += box;
      }
    };
    walk(walk, 0, head.size());
    if (!movie || f.scale == 0) return Error("no movie header yet");
    fields_ = f;
  }
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(std::max<std::int64_t>(length.count(), 0)) / 1000 * fields_->scale / 1'000'000;
  Bytes field(8);
  const auto put = [&](std::uint64_t at, bool wide) {
    mp4::write_be(field.data(), wide ? ticks : std::min<std::uint64_t>(ticks, 0xFFFFFFFF), wide ? 8 : 4);
    return file.write(at, field.data(), wide ? 8 : 4);
  };
  if (auto w = put(fields_->movie_at, fields_->movie_wide); !w) return w;
  // The fragments' total duration is an optional box, so it is stamped only if the search met one,
  // with the same ticks because it uses the movie's time scale.
  if (fields_->extends_at) return put(*fields_->extends_at, fields_->extends_wide);
  return ok_status();
}

}  // namespace zelvan::media::output
