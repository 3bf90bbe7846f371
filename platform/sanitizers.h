#pragma once

// The run-time checkers this build carries: gcc names them with __SANITIZE_*__,
// clang answers __has_feature. Stores that each want an allocation of their own,
// and long plays that a checked build runs shorter, ask here.
#if defined(__has_feature)
#define KORVANE_HAS_FEATURE(name) __has_feature(name)
#else
#define KORVANE_HAS_FEATURE(name) 0
#endif

namespace plat {

#if defined(__SANITIZE_ADDRESS__) || KORVANE_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || KORVANE_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace plat

#undef KORVANE_HAS_FEATURE
