#pragma once
#include <string>

// The fields of a line of the play trace (KORVANE_TRACE writes one JSON object a line).

// The text of a field, up to the next top-level comma or brace; "" when the line lacks it.
inline std::string TraceField(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  size_t i = at + key.size() + 3, depth = 0;
  const size_t start = i;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  return line.substr(start, i - start);
}

// A whole-number field; -1 when the line lacks it.
inline int TraceInt(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 3));
}
