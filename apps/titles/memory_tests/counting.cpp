/*
 * Plain new and delete adjust two per-thread counters by each block's usable size, and a Mark
 * reads them as differences from the count at its construction.
 */
#include "counting.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose; the compiler cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local std::size_t live = 0;
thread_local std::size_t peak = 0;

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  live += malloc_usable_size(p);
  peak = std::max(peak, live);
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  // A block may be freed on another thread than allocated it, so the count stops at 0 instead of
  // wrapping.
  live -= std::min(live, malloc_usable_size(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace zelvan::titles::counting {

// Restarts the thread's one peak, which an older Mark reads too.
Mark::Mark() : before_(live) { ::peak = live; }
std::size_t Mark::peak() const { return ::peak - std::min(::peak, before_); }
std::size_t Mark::kept() const { return live - std::min(live, before_); }

}  // namespace zelvan::titles::counting
