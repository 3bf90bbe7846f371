#pragma once

// The processor features the pixel loops choose their paths by, asked once.
namespace plat {

// Whether this processor runs AVX2 code (the drawing paths built for it with
// gnu::target are only called when it does).
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace plat
