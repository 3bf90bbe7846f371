#pragma once
#include <string_view>

// The whole numbers of the game's text files (System.ini's values, the numbers
// and variable indexes of a run-code line), read as the C library's atoi reads
// them: leading white space (blank, tab, line feed, vertical tab, form feed,
// carriage return) skipped, an optional sign, then the decimal digits up to the
// first byte that is none. What follows the digits does not count, so a line
// end written twice (CR CR LF) leaves a number as it is.
//
// Unlike atoi, the reading holds at the int range's ends, so that a number
// longer than an int stays on its side instead of being cut to its low 32 bits,
// and it depends on no locale: a byte above 0x7F is never white space.
struct cLeadingDecimal {
  int value = 0;       // 0 when there are no digits
  bool digits = false;  // whether any digit was read
};

cLeadingDecimal ReadLeadingDecimal(std::string_view text);

// The value alone, where a text without digits reads 0 (a run-code word).
inline int DecimalToInt(std::string_view text) { return ReadLeadingDecimal(text).value; }
