#include "platform/box_text_fit.h"

#include <algorithm>
#include <cstddef>

#include "platform/sjis.h"

namespace plat {
namespace {

// The bytes of the UTF-8 character that starts at `at` (a stray byte is one).
size_t CharBytes(const std::string& s, size_t at) { return std::max<size_t>(1, Utf8SequenceBytes(s, at)); }

void FitLine(const std::string& line, int columns, std::string& out) {
  size_t start = 0;
  while (start < line.size()) {
    int width = 0;
    size_t at = start, lastBlank = std::string::npos, end = line.size();
    while (at < line.size()) {
      const size_t n = CharBytes(line, at);
      const int w = n == 1 ? 1 : 2;
      if (width + w > columns && at > start) {
        end = at;
        break;
      }
      if (line[at] == ' ') lastBlank = at;
      width += w;
      at += n;
    }
    if (end == line.size()) {
      out.append(line, start, std::string::npos);
      return;
    }
    // Broken at a blank (the one the line ends on, else the last within it),
    // which goes with the blanks beside it; else inside the word.
    const size_t cut = line[end] == ' ' ? end : lastBlank != std::string::npos && lastBlank > start ? lastBlank : end;
    size_t kept = cut;
    while (kept > start && line[kept - 1] == ' ') --kept;
    out.append(line, start, kept - start);
    out += '\n';
    start = cut;
    while (start < line.size() && line[start] == ' ') ++start;
  }
}

}  // namespace

std::string FitBoxLines(const std::string& utf8, int columns) {
  if (columns <= 0) return utf8;
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t nl = utf8.find('\n', start);
    FitLine(utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start), columns, out);
    if (nl == std::string::npos) return out;
    out += '\n';
    start = nl + 1;
  }
}

}  // namespace plat
