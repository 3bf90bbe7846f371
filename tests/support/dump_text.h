#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/base/record_dump.h"

// What was written to a temporary file (std::tmpfile), which is then closed.
std::string TakeTempFileText(std::FILE* f);

// The bytes a record writes (a file in memory).
std::vector<unsigned char> WrittenBytes(cRecord& r);

// A record or list as the data tool prints it, for readable test failures.
std::string DumpText(cRecord& r);
template <class List>
std::string DumpListText(List& list) {
  std::FILE* out = std::tmpfile();
  cDumpWriter w(out);
  w.RecordList("entries", list);
  return TakeTempFileText(out);
}
// The lines in which two dumps differ (at most ten), "line N: read "..", expected ".."".
std::string DumpDifference(const std::string& read, const std::string& expected);
