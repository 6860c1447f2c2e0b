#pragma once
// This binary replaces the global allocation functions (counting.cpp) and keeps, per thread,
// the bytes alive and their peak, so that a test reads exactly what a piece of work takes.
#include <cstddef>

namespace zelvan::titles::counting {

// The bytes allocated on this thread since the mark: their peak, and those still alive.
class Mark {
 public:
  Mark();
  std::size_t peak() const;
  std::size_t kept() const;

 private:
  std::size_t before_;
};

}  // namespace zelvan::titles::counting
