#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/report_log.h"

// A fresh folder that becomes the current folder for the life of the object; the
// folder before comes back when it goes. The report log is opened inside it, and
// the logs are given back as they were when it goes.
class cTempDir {
 public:
  explicit cTempDir(bool openReportLog = true);
  // The folder made in `parent` instead of the temporary folder.
  cTempDir(bool openReportLog, const std::string& parent);
  ~cTempDir();
  cTempDir(const cTempDir&) = delete;
  cTempDir& operator=(const cTempDir&) = delete;

  const std::string& Path() const { return m_path; }
  // Writes a file (parent folders made as needed), relative to the folder.
  void Write(const std::string& relPath, const std::vector<unsigned char>& bytes) const;
  void Write(const std::string& relPath, const std::string& text) const;
  std::vector<unsigned char> Read(const std::string& relPath) const;
  bool Exists(const std::string& relPath) const;
  // The lines of a text file in the folder (none when it is missing).
  std::vector<std::string> Lines(const std::string& relPath) const;
  // Lines of "Report_Game.txt".
  std::vector<std::string> ReportLines() const;
  bool ReportContains(const std::string& text) const;
  // How many of the report log's lines contain `text` (a thing told once is one).
  int ReportCount(const std::string& text) const;
  // The report log's line after each line that contains `text`: what a box of
  // two lines says on its second.
  std::vector<std::string> ReportLinesAfter(const std::string& text) const;

 private:
  std::string m_path;
  std::string m_oldCwd;
  REPORTLOGSTATE m_oldLogs;
};

// The folder a test writes its pictures into for a person to look at: the one
// KORVANE_PICTURE_DIR names (kept), else the test's own (removed with it).
std::string PictureFolder(const cTempDir& dir);

// The report log's line for an error box (the error caption) with this text.
std::string ErrorBoxLine(const std::string& text);

// The lines of a text, without their line ends; a last line without one counts too.
std::vector<std::string> SplitLines(const std::string& text);

// Bytes helpers for building fixtures.
struct cBytes {
  std::vector<unsigned char> v;
  cBytes& U32(uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i))); return *this; }
  cBytes& I32(int32_t x) { return U32(static_cast<uint32_t>(x)); }
  cBytes& U16(uint16_t x) { v.push_back(x & 0xFF); v.push_back(x >> 8); return *this; }
  cBytes& U8(uint8_t x) { v.push_back(x); return *this; }
  cBytes& F64(double d) { uint64_t x; std::memcpy(&x, &d, 8); for (int i = 0; i < 8; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i))); return *this; }
  // A record string: length with its zero, then the text and the zero (nothing for "").
  cBytes& Str(const std::string& s) { U32(static_cast<uint32_t>(s.size() + 1)); if (!s.empty()) { v.insert(v.end(), s.begin(), s.end()); v.push_back(0); } return *this; }
  cBytes& Raw(const std::vector<unsigned char>& r) { v.insert(v.end(), r.begin(), r.end()); return *this; }
};
