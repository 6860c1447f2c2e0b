#pragma once
// Pixel kernels are written once and compiled per instruction set: the baseline of the
// architecture, AVX2 with FMA, and AVX-512. `IsaVersions` holds one version per set and gives the
// one of the widest set that the processor runs and that has not been forgone; it asks per call,
// so that forgoing AVX-512 takes effect at once (tests and benchmarks run the AVX2 versions beside
// the AVX-512 ones that way).
//
// A kernel whose body is an always-inlined function gets its versions from
// ZELVAN_KERNEL_VERSIONS: one function per set with that set's target attribute, into which the
// body is inlined and vectorised. Library code the body calls without inlining keeps the file's
// own target, so no version built for a wider set stands in for another. Write bodies so that the
// compiler vectorises them (no branch or table lookup in the inner loop, narrow intermediates),
// and so that every version gives the same bytes (no contraction into FMA: -ffp-contract=off).
#include <atomic>

namespace zelvan {

// The instruction sets kernels are built for, narrowest first.
enum class Isa { baseline, avx2, avx512 };

namespace pixel_kernel_detail {
inline std::atomic<Isa> widest_allowed{Isa::avx512};
inline bool allows(Isa isa) { return widest_allowed.load(std::memory_order_relaxed) >= isa; }
}  // namespace pixel_kernel_detail

// Holds the kernels to the instruction sets up to `widest` (Isa::avx512 holds them to nothing),
// so that tests and benchmarks can run the narrower versions beside the wider ones on a processor
// that has both.
inline void limit_kernels_to(Isa widest) {
  pixel_kernel_detail::widest_allowed.store(widest, std::memory_order_relaxed);
}

// Whether the AVX2 kernels run here, and those that also take fused multiply-adds: the processor
// has the instructions (asked once) and the kernels are not held below them. False off x86-64.
inline bool takes_avx2() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported && pixel_kernel_detail::allows(Isa::avx2);
#else
  return false;
#endif
}
inline bool takes_avx2_fma() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("fma");
  return supported && takes_avx2();
#else
  return false;
#endif
}

// Whether the AVX-512 kernels run here (foundation, bytes and words, vector lengths, doublewords
// and quadwords). False off x86-64.
inline bool takes_avx512() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  return supported && pixel_kernel_detail::allows(Isa::avx512);
#else
  return false;
#endif
}

// One version of a kernel (a function, or a table of them) per instruction set.
template <typename T>
struct IsaVersions {
  T baseline;
  T avx2;    // needs AVX2 and FMA
  T avx512;  // needs AVX-512 (see takes_avx512), AVX2 and FMA

  // The version of the widest set this processor runs and that the kernels are not held below.
  T widest() const {
    if (takes_avx512() && takes_avx2_fma()) return avx512;
    if (takes_avx2_fma()) return avx2;
    return baseline;
  }
};

}  // namespace zelvan

// ZELVAN_KERNEL_VERSIONS(name, (parameters), body(arguments)) defines `name`, the IsaVersions of
// a function taking `parameters` whose every version runs the always-inlined `body(arguments)`.
// ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2 gives processors with AVX-512 the AVX2 version: for loops
// that gather pixels by index, or widen and narrow bytes, which run slower in AVX-512's vectors
// on current processors.
#if defined(__x86_64__)
#define ZELVAN_KERNEL_VERSIONS_OF(name, params, call, avx512_version)                                     \
  [[maybe_unused]] void name##_baseline params { call; }                                                  \
  [[gnu::target("avx2,fma")]] void name##_avx2 params { call; }                                           \
  [[gnu::target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")]] [[maybe_unused]] void name##_avx512 params { \
    call;                                                                                                 \
  }                                                                                                       \
  constexpr ::zelvan::IsaVersions<void(*) params> name{name##_baseline, name##_avx2, avx512_version};
#define ZELVAN_KERNEL_VERSIONS(name, params, call) ZELVAN_KERNEL_VERSIONS_OF(name, params, call, name##_avx512)
#define ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(name, params, call) \
  ZELVAN_KERNEL_VERSIONS_OF(name, params, call, name##_avx2)
#else
#define ZELVAN_KERNEL_VERSIONS(name, params, call)        \
  void name##_baseline params { call; }                   \
  constexpr ::zelvan::IsaVersions<void(*) params> name{name##_baseline, name##_baseline, name##_baseline};
#define ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(name, params, call) ZELVAN_KERNEL_VERSIONS(name, params, call)
#endif
