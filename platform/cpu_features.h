// What the processor offers beyond the build's baseline, asked at run time,
// for the drawing's wider paths. VELD_X86_AVX2 says the compiler can build
// AVX2 functions for this target; HasAvx2 whether this processor runs them.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VELD_X86_AVX2 1

namespace veld {

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace veld
#endif
