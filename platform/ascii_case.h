#pragma once
#include <cctype>
#include <string>
#include <string_view>

// Case folding of the ASCII letters alone, for the words of test scripts and
// answers (every other byte, Shift-JIS ones included, is left as it is).
namespace plat {

inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace plat
