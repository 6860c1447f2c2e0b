/*
 * Measures the calling process's own resource use through Linux's /proc, mallinfo2 and rlimits;
 * reset_peak_resident starts a new span for peak_resident_bytes to report on.
 */
#include "zelvan/testing/process_use.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zelvan::testing {

std::size_t open_descriptors() {
  std::size_t count = 0;
  // The iterator's own descriptor is listed too, so the count includes one extra, which cancels
  // out when two calls are compared.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::size_t address_space_bytes() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t heap_bytes_in_use() {
  const struct mallinfo2 info = ::mallinfo2();
  // Large blocks that malloc maps separately appear in hblkhd, not in uordblks.
  return info.uordblks + info.hblkhd;
}

std::size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;  // "VmHWM:  1234 kB"
  return 0;
}

void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool allow_descriptors(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max < wanted) return false;
  // Only the soft limit rises, which needs no privilege up to rlim_max.
  limit.rlim_cur = wanted;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace zelvan::testing
