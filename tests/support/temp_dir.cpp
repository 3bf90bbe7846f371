/*
 * Makes a unique folder with mkdtemp, saving the report log's state and the current folder first,
 * then enters that folder and may open the report log inside it. The destructor undoes these steps
 * in reverse: it returns to the old folder, restores the logs and deletes the folder. Every
 * reading helper goes through Read, and every report query reads "Report_Game.txt" afresh, so it
 * sees what the game wrote up to the call.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/base/report_log.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

cTempDir::cTempDir(bool openReportLog) : cTempDir(openReportLog, fs::temp_directory_path().string()) {}

cTempDir::cTempDir(bool openReportLog, const std::string& parent) : m_oldLogs(GetReportLogState()) {
  char buf[4096];
  if (getcwd(buf, sizeof buf)) m_oldCwd = buf;
  // mkdtemp replaces the six trailing X's in place, so it needs a writable, zero-terminated copy
  // of the path rather than the string's own buffer.
  std::string tmpl = (fs::path(parent) / "korvane-test-XXXXXX").string();
  std::vector<char> t(tmpl.begin(), tmpl.end());
  t.push_back(0);
  // A failure is recorded against the running test, and construction goes on.
  if (!mkdtemp(t.data())) ADD_FAILURE() << "mkdtemp failed";
  m_path = t.data();
  if (chdir(m_path.c_str()) != 0) ADD_FAILURE() << "chdir failed";
  if (openReportLog) InitReportLog((m_path + "/Report_Game.txt").c_str());
}

cTempDir::~cTempDir() {
  if (!m_oldCwd.empty() && chdir(m_oldCwd.c_str()) != 0) {
  }
  SetReportLogState(m_oldLogs);
  std::error_code ec;
  // Owner access is added to the top folder before it is removed, so remove_all can enter a folder
  // whose mode a test took away. The error_code overloads keep both calls from throwing out of a
  // destructor.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

void cTempDir::Write(const std::string& relPath, const std::vector<unsigned char>& bytes) const {
  fs::path p = fs::path(m_path) / relPath;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void cTempDir::Write(const std::string& relPath, const std::string& text) const {
  Write(relPath, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> cTempDir::Read(const std::string& relPath) const {
  std::ifstream in(fs::path(m_path) / relPath, std::ios::binary);
  // A missing file leaves the stream unopened, so the two iterators start equal and the result is
  // empty.
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool cTempDir::Exists(const std::string& relPath) const { return fs::exists(fs::path(m_path) / relPath); }

std::vector<std::string> cTempDir::Lines(const std::string& relPath) const {
  const std::vector<unsigned char> bytes = Read(relPath);
  return SplitLines(std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> cTempDir::ReportLines() const { return Lines("Report_Game.txt"); }

std::string PictureFolder(const cTempDir& dir) {
  // A variable that is set but empty counts as unset.
  const char* keep = std::getenv("KORVANE_PICTURE_DIR");
  return keep && *keep ? keep : dir.Path();
}

std::string ErrorBoxLine(const std::string& text) { return "MessageBox [" + std::string(SJ("エラー")) + "] " + text; }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n\nb" gives "a", "", "b". "a\n" gives only "a", because the loop stops at the end of the
  // text. "" gives no lines. A '\r' stays on its line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool cTempDir::ReportContains(const std::string& text) const { return ReportCount(text) > 0; }

int cTempDir::ReportCount(const std::string& text) const {
  int count = 0;
  // This counts lines, not occurrences, so a line that holds the text twice counts once.
  for (const std::string& l : ReportLines())
    if (l.find(text) != std::string::npos) ++count;
  return count;
}

std::vector<std::string> cTempDir::ReportLinesAfter(const std::string& text) const {
  const std::vector<std::string> lines = ReportLines();
  std::vector<std::string> after;
  // The test "i + 1 < size" keeps size_t from wrapping on an empty log. The last line has no line
  // after it, so a match there adds nothing.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) after.push_back(lines[i + 1]);
  return after;
}
