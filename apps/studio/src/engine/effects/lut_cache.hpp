#pragma once
// LUT files by path (exactly as the effects name it), read and parsed away from the mixer: the
// first look at a path starts its load on a thread of its own, and ticks go on without the LUT
// until its table is ready, so a slow disk, a FIFO or a huge file never makes a frame late.
// Each file is read at most once; a failure is warned once and remembered for the cache's life.
//
// Threads: `find` and `size` are called by one thread (the mixer); loads finish on their own
// threads and only touch the entries, which outlive the cache while a load runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/effects/lut.hpp"

namespace zelvan::studio {

// Files larger than this are not read: a 65-point cube, about the largest in use, is some 8 MB.
inline constexpr std::uint64_t max_lut_file_bytes = 64ull << 20;

class LutCache {
 public:
  LutCache();

  // The table at `path` once it is loaded; null while it loads or when it cannot be used.
  const LutLattice* find(const std::filesystem::path& path);
  // Paths looked at so far.
  std::size_t size() const;
  // Returns once every load started so far has finished (tests use it to see the result).
  void wait_for_loads() const;

 private:
  struct Entries;
  std::shared_ptr<Entries> entries_;
};

}  // namespace zelvan::studio
