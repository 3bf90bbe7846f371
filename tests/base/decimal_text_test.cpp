// The whole numbers of the game's text files: white space, a sign, the digits
// and nothing after them, held at the int range's ends.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "app/base/decimal_text.h"

namespace {

TEST(DecimalText, ATextReadsTheSignAndDigitsItStartsWith) {
  struct cDecimalCase {
    std::string text;
    int value;
    bool digits;
  };
  const cDecimalCase cases[] = {
      {"16", 16, true},
      {"16\r", 16, true},  // a line end written twice leaves a CR behind
      {"16x", 16, true},
      {"-8bits", -8, true},
      {"+32", 32, true},
      {"007", 7, true},
      {" \t\n\v\f\r42", 42, true},  // the C library's white space, all six
      {"-2147483648", INT_MIN, true},
      {"2147483648", INT_MAX, true},
      {"-99999999999999999999999", INT_MIN, true},
      {std::string(3000, '7'), INT_MAX, true},
      {"", 0, false},
      {"x16", 0, false},
      {"-", 0, false},
      {"+-5", 0, false},
      {"- 5", 0, false},
      {"\xA0" "5", 0, false},  // a byte that some locales call a blank is none here
      {std::string("\0" "5", 2), 0, false},
      {std::string("5\0" "5", 3), 5, true},
  };
  for (const cDecimalCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
    const cLeadingDecimal read = ReadLeadingDecimal(c.text);
    EXPECT_EQ(read.value, c.value);
    EXPECT_EQ(read.digits, c.digits);
    EXPECT_EQ(DecimalToInt(c.text), c.value);
  }
}

}  // namespace
