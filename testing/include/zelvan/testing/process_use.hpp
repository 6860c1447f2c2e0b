#pragma once
// What this test process holds, read from /proc: for tests that check a server in the same
// process keeps its sockets and memory bounded whatever its clients do.
#include <cstddef>

namespace zelvan::testing {

// How many file descriptors are open.
std::size_t open_descriptors();

// How many bytes of address space are mapped (reserved, touched or not).
std::size_t address_space_bytes();

// Raises the soft limit on open descriptors to at least `wanted` where the hard limit allows;
// whether the limit is now that high.
bool allow_descriptors(std::size_t wanted);

}  // namespace zelvan::testing
