#include "app/base/decimal_text.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "app/base/int_range.h"
#include "app/base/text_util.h"

namespace {

bool IsCWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

cLeadingDecimal ReadLeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCWhiteSpace(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Counted in 64 bits and held just past the int range, so that any run of
  // digits ends on its side of the range however long it is.
  constexpr int64_t kHeld = int64_t{INT_MAX} + 1;
  int64_t magnitude = 0;
  cLeadingDecimal read;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    read.digits = true;
    if (magnitude < kHeld) magnitude = magnitude * 10 + (text[i] - '0');
  }
  read.value = ClampToInt(negative ? -magnitude : magnitude);
  return read;
}
