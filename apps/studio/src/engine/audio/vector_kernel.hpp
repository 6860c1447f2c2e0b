#pragma once
// ZELVAN_AUDIO_KERNEL marks a function whose loops the compiler vectorises: on x86-64 it is
// built for AVX2 as well, which doubles the lanes, and the loader picks the version the
// processor runs. Both give the same values, lane by lane: the build never fuses a multiply
// and an add. ThreadSanitizer is not yet running when the loader calls the selector, so
// sanitized builds keep the default version only.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define ZELVAN_AUDIO_KERNEL __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef ZELVAN_AUDIO_KERNEL
#define ZELVAN_AUDIO_KERNEL
#endif
