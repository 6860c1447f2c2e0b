#pragma once
// Row loops shared by the pixel operations: each row is one work item on the process-wide pool.
#include <cstddef>
#include <cstdint>

#include "zelvan/picture/frame.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::picture {

inline constexpr std::size_t bytes_per_pixel = 4;

inline std::size_t row_bytes(const Frame& f) { return std::size_t{f.width} * bytes_per_pixel; }

// Calls `row_work(r)` for every r in [0, rows), spread over the pool; `row_cost` is the rough
// number of bytes one row touches.
template <typename RowWork>
void for_each_row(std::size_t rows, std::size_t row_cost, RowWork&& row_work) {
  parallel_rows(rows, row_cost, [&](std::size_t first, std::size_t last) {
    for (std::size_t r = first; r < last; ++r) row_work(r);
  });
}

}  // namespace zelvan::picture
