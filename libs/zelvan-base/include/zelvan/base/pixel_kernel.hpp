#pragma once
// Marks a loop-heavy pixel function to be built twice on x86-64, once more for AVX2, which
// doubles the vector lanes; the loader picks the version the processor runs. Write such
// functions so the compiler can vectorise them (no branch or table lookup in the inner loop,
// narrow intermediates), and so that both versions give the same bytes.
// ThreadSanitizer is not yet running when the loader calls the selector, so sanitized builds
// keep the default version only.
//
// ZELVAN_WIDE_PIXEL_KERNEL also builds an AVX-512 version, for the loops that it makes faster;
// those whose vectors gather pixels by index, or widen and narrow bytes, run slower with it on
// current processors, and keep ZELVAN_PIXEL_KERNEL.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define ZELVAN_PIXEL_KERNEL __attribute__((target_clones("avx2", "default")))
#define ZELVAN_WIDE_PIXEL_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
#endif
#ifndef ZELVAN_PIXEL_KERNEL
#define ZELVAN_PIXEL_KERNEL
#define ZELVAN_WIDE_PIXEL_KERNEL
#endif

#include <atomic>

namespace zelvan {

// Whether this processor runs the hand-written AVX2 kernels, and those that also take fused
// multiply-adds; asked once. False off x86-64.
inline bool takes_avx2() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
#else
  return false;
#endif
}
inline bool takes_avx2_fma() {
#if defined(__x86_64__)
  static const bool supported = takes_avx2() && __builtin_cpu_supports("fma");
  return supported;
#else
  return false;
#endif
}

namespace pixel_kernel_detail {
inline std::atomic<bool> avx512_allowed{true};
}

// Whether this processor runs the hand-written AVX-512 kernels (foundation, bytes and words), and
// they have not been forgone. False off x86-64.
inline bool takes_avx512() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return supported && pixel_kernel_detail::avx512_allowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

// Turns the AVX-512 kernels off and on again, so that tests can run the AVX2 ones beside them on
// a processor that has both.
inline void forgo_avx512(bool forgo) {
  pixel_kernel_detail::avx512_allowed.store(!forgo, std::memory_order_relaxed);
}

}  // namespace zelvan
