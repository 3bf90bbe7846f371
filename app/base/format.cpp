/*
 * Does printf formatting into std::string: each public function hands its arguments to
 * VFormatCapped with the full buffer size, and VFormatCapped formats on the stack and keeps only
 * what fit.
 */
#include "app/base/format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

std::string VFormatCapped(size_t cap, const char* format, va_list args) {
  char buf[kFormatBufferSize];
  cap = std::clamp<size_t>(cap, 1, sizeof buf);
  int n = std::vsnprintf(buf, cap, format, args);
  if (n < 0) return {};
  // vsnprintf returns the length the whole text would have had, so with cap 10 and a 25-character
  // result only 9 characters are kept.
  return std::string(buf, static_cast<size_t>(n) < cap ? static_cast<size_t>(n) : cap - 1);
}

std::string& FormatString(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out = VFormatCapped(kFormatBufferSize, format, args);
  va_end(args);
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormatCapped(kFormatBufferSize, format, args);
  va_end(args);
  return s;
}

std::string& AppendFormat(std::string& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  text += VFormatCapped(kFormatBufferSize, format, args);
  va_end(args);
  return text;
}
