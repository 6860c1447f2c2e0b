/*
 * Reuses picture memory: take hands out a frame for its caller to write, share makes it read-only,
 * and the last holder's release brings it back through give_back.
 */
#include "engine/frame_pool.hpp"

#include <cstdint>

namespace zelvan::studio {

std::unique_ptr<picture::Frame> FramePool::take(std::uint32_t width, std::uint32_t height) {
  std::unique_ptr<picture::Frame> frame;
  {
    // The lock covers only the list and the counter, so allocating and resizing don't hold up
    // other threads.
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      frame = std::move(free_.back());
      free_.pop_back();
    } else {
      ++misses_;
    }
  }
  if (!frame) frame = std::make_unique<picture::Frame>();
  frame->width = width;
  frame->height = height;
  // Reused bytes aren't cleared, so the caller must fill the whole picture.
  frame->data.resize(std::size_t{width} * height * 4);  // the studio's size, validated when the engine was made
  return frame;
}

picture::SharedFrame FramePool::share(std::unique_ptr<picture::Frame> frame) {
  // The weak pointer lets pictures outlive the pool; they are then simply freed.
  return picture::SharedFrame(frame.release(), [pool = weak_from_this()](const picture::Frame* done) {
    // The frame was made mutable by take(); only sharing made it const.
    std::unique_ptr<picture::Frame> owned(const_cast<picture::Frame*>(done));
    if (const auto alive = pool.lock()) alive->give_back(std::move(owned));
  });
}

std::size_t FramePool::misses() const {
  std::lock_guard lock(mutex_);
  return misses_;
}

void FramePool::give_back(std::unique_ptr<picture::Frame> frame) {
  std::lock_guard lock(mutex_);
  if (free_.size() < kept) free_.push_back(std::move(frame));
}

}  // namespace zelvan::studio
