// The mixer's monitor pictures: program and preview reduced for the interface, and the inputs'
// thumbnails.
#include "engine/mixer.hpp"

#include <utility>

namespace zelvan::studio {
namespace {

// Thumbnails are rebuilt on every this many ticks, from the frames at hand; a picture that has
// not changed since keeps its thumbnail.
constexpr std::uint64_t thumbnail_every = 4;

// The studio's sizes are validated when the engine is made, so its pictures can always be made.
picture::SharedFrame shared_frame(Result<picture::Frame> frame) {
  return std::make_shared<const picture::Frame>(std::move(frame).value());
}

picture::SharedFrame reduce(const picture::Frame& frame, std::pair<std::uint32_t, std::uint32_t> size) {
  return shared_frame(frame.scaled(size.first, size.second));
}

}  // namespace

void Mixer::remake_thumbnails(const TickWork& work) {
  std::unordered_map<std::uint64_t, Thumbnail> made;
  // Inputs that show one picture share its thumbnail, and so do colour inputs of one colour;
  // the pictures are held by the tick, so their addresses stay theirs during the pass.
  std::unordered_map<const picture::Frame*, Thumbnail> by_picture;
  std::unordered_map<picture::PackedColor, Thumbnail> by_color;
  for (const auto id : work.ids) {
    const auto rendered = work.memo.find(id);
    const auto raw = work.frames.find(id);
    const picture::SharedFrame& frame = rendered != work.memo.end() ? rendered->second
                                      : raw != work.frames.end()  ? raw->second
                                                                  : nullptr;
    const auto earlier = thumbnails_.find(id);
    if (frame) {
      const auto shared = by_picture.find(frame.get());
      const Thumbnail thumbnail =
          earlier != thumbnails_.end() && earlier->second.source.is(frame) ? earlier->second
          : shared != by_picture.end()                                     ? shared->second
                                       : Thumbnail{Watched(frame), std::nullopt, reduce(*frame, thumbnail_size_)};
      by_picture.emplace(frame.get(), thumbnail);
      made.emplace(id, thumbnail);
    } else if (const auto solid = work.solids.find(id); solid != work.solids.end()) {
      // A colour input not rendered in this tick: its thumbnail is painted, not reduced.
      const picture::PackedColor color = solid->second.color;
      const auto shared = by_color.find(color);
      const Thumbnail thumbnail =
          earlier != thumbnails_.end() && earlier->second.color == color ? earlier->second
          : shared != by_color.end()                                     ? shared->second
              : Thumbnail{Watched(), color,
                          shared_frame(picture::Frame::solid(thumbnail_size_.first, thumbnail_size_.second, color))};
      by_color.emplace(color, thumbnail);
      made.emplace(id, thumbnail);
    }
  }
  thumbnails_ = std::move(made);
}

void Mixer::publish_monitors(TickWork& work) {
  const auto program = reduce(*work.program, monitor_size_);
  const auto preview = repeated_->scaled(work.preview, monitor_size_);

  std::optional<std::unordered_map<std::uint64_t, picture::SharedFrame>> thumbs;
  if (ticks_ % thumbnail_every == 0) {
    remake_thumbnails(work);
    thumbs.emplace();
    for (const auto& [id, thumbnail] : thumbnails_) thumbs->emplace(id, thumbnail.picture);
  }

  auto monitors = shared_->monitors.lock();
  monitors->program = program;
  monitors->preview = preview;
  monitors->program_full = work.program;
  monitors->multiview = work.multiview;
  if (thumbs) monitors->thumbs = std::move(*thumbs);
  ++monitors->tick;
}

}  // namespace zelvan::studio
