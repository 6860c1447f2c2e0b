#pragma once
// Picture memory for the mixer's composed frames, used again instead of allocated anew each
// tick: a fresh 1080p picture costs thousands of page faults, which alone can make a tick late.
// A frame shared from the pool comes back to it when its last reference goes, on whichever
// thread (an output's, the interface's) that happens.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

class FramePool : public std::enable_shared_from_this<FramePool> {
 public:
  static std::shared_ptr<FramePool> make() { return std::shared_ptr<FramePool>(new FramePool()); }

  // A frame of width × height whose bytes are left from earlier use: the caller writes all of them.
  std::unique_ptr<picture::Frame> take(std::uint32_t width, std::uint32_t height);
  // Shares a finished frame; its memory returns to the pool when the last reference goes.
  picture::SharedFrame share(std::unique_ptr<picture::Frame> frame);
  // Returns a frame that was only used as scratch memory.
  void give_back(std::unique_ptr<picture::Frame> frame);
  // Takes that found no frame to use again and allocated one.
  std::size_t misses() const;

 private:
  FramePool() = default;

  // Enough for the frames of a few ticks that outputs and monitors still hold, and for the
  // rendered pictures of every input with effects.
  static constexpr std::size_t kept = 32;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<picture::Frame>> free_;  // guarded by mutex_
  std::size_t misses_ = 0;                           // guarded by mutex_
};

}  // namespace zelvan::studio
