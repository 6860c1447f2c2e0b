#pragma once
// What this test process holds, read from /proc and from the allocator: for tests that check
// that a server keeps its sockets, or a piece of the program its memory, bounded whatever it is
// given.
#include <cstddef>

namespace zelvan::testing {

// How many file descriptors are open.
std::size_t open_descriptors();

// How many bytes of address space are mapped (reserved, touched or not).
std::size_t address_space_bytes();

// Bytes the allocator has handed out and not yet taken back (every arena, and the large blocks
// it maps on its own): what the process's own objects hold, whatever the kernel has paged in.
std::size_t heap_bytes_in_use();

// The most memory the process has had resident since start or since reset_peak_resident().
std::size_t peak_resident_bytes();
// Starts the peak over from what is resident now.
void reset_peak_resident();

// Raises the soft limit on open descriptors to at least `wanted` where the hard limit allows;
// whether the limit is now that high.
bool allow_descriptors(std::size_t wanted);

}  // namespace zelvan::testing
