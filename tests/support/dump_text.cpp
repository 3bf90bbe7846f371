/*
 * Helpers that turn records into bytes or dump text, and compare two dumps line by line for
 * readable failure messages.
 */
#include "tests/support/dump_text.h"

#include <algorithm>
#include <vector>

#include "tests/support/temp_dir.h"

std::string TakeTempFileText(std::FILE* f) {
  std::string s;
  // Writing leaves the file position at the end, so reading needs a rewind first.
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  // Closing a tmpfile also deletes it.
  std::fclose(f);
  return s;
}

std::vector<unsigned char> WrittenBytes(cRecord& r) {
  DataFilePtr f = cDataFile::ForWriting("memory");
  r.Write(*f);
  return f->Bytes();
}

std::string DumpText(cRecord& r) {
  std::FILE* out = std::tmpfile();
  cDumpWriter w(out);
  r.Dump(w);
  return TakeTempFileText(out);
}

std::string DumpDifference(const std::string& read, const std::string& expected) {
  const auto a = SplitLines(read), b = SplitLines(expected);
  std::string out;
  int shown = 0;
  // Reports at most ten differing lines. A line missing on one side shows as "(none)", for example
  // when the read dump has 3 lines and the expected one has 4.
  for (size_t i = 0; i < std::max(a.size(), b.size()) && shown < 10; ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x == y) continue;
    out += "line " + std::to_string(i + 1) + ": read \"" + x + "\", expected \"" + y + "\"\n";
    ++shown;
  }
  return out;
}
