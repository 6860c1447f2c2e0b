#pragma once
// Slow work kept off the interface thread (the font list, the library scan, a data load, a
// sequence export) runs through ui::perform on the interface's pool of threads, on copies: it
// never sees `App`. Its function is `guarded`, so that one that throws (running out of memory
// too) still answers, with the error "worker stopped", and the program carries on.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zelvan/base/result.hpp"

namespace zelvan::titles {

inline constexpr std::string_view worker_stopped = "worker stopped";

// `work` as a function that gives its value, or the error "worker stopped" when it throws.
template <class Work>
auto guarded(Work work) {
  return [work = std::move(work)]() mutable -> Result<std::invoke_result_t<Work&>> {
    try {
      return work();
    } catch (...) {
      return Error(std::string(worker_stopped));
    }
  };
}

}  // namespace zelvan::titles
