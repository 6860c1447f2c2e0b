// The row kernels for the instruction set every x86-64 (or other) processor has: the loops alone,
// the blends skipping or copying the blocks whose source needs no arithmetic.
#include "frame/row_kernels.hpp"
#include "frame/row_loops.hpp"

namespace zelvan::picture::kernels {

constinit const RowKernels baseline_rows{dissolve_pixels,
                                         darken_pixels,
                                         {by_blocks<blend_pixels<false>>, by_blocks<blend_pixels<true>>},
                                         {by_blocks<over_pixels<false>>, by_blocks<over_pixels<true>>},
                                         mean4_pixels,
                                         bilinear_pixels};

}  // namespace zelvan::picture::kernels
