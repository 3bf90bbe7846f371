#include "app/base/report_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/base/format.h"
#include "app/base/held_report_log.h"
#include "app/base/shell_globals.h"
#include "platform/files.h"
#include "platform/sjis.h"

namespace {

std::mutex gLogMutex;  // one line at a time, whatever thread writes it
std::string gReportPath;
int gECEnabled = 0;
std::string gECPath;
bool gECFirstWrite = true;
std::atomic<int> gFailures{0};

// Set once the report log could not take a line: said once on standard error.
bool gLogLossSaid = false;

// The lines of a copy that does not own its log yet: another copy of the game may
// be writing that file, and its lines are the player's record of what went wrong.
struct cHeldLine {
  std::string text;
  bool said;  // already on standard error
};
bool gHolding = false;
std::vector<cHeldLine> gHeld;
size_t gHeadingLines = 0;  // the version line and the report of the machine

void WriteStandardErrorLocked(const std::string& text) {
  std::string line = "korvane: " + plat::SjisToUtf8Escaped(text);
  for (char& c : line)
    if (c == '\n') c = ' ';
  line += '\n';
  // A closed standard error drops the line; the game goes on.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Log mutex held: the report log taken away while the game runs (deleted, its
// folder moved, its disk full) is said once, with the reason; the lines after it
// are lost but the game goes on.
void SayLogLost(const std::string& path) {
  if (gLogLossSaid) return;
  gLogLossSaid = true;
  const std::string why = plat::LastErrorText();
  WriteStandardErrorLocked("the report log " + path + " can no longer be written (" + why +
                           "): its later lines are lost");
}

bool AppendLine(const std::string& path, const std::string& text, bool said = false) {
  if (path.empty()) return false;
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (gHolding) {
    gHeld.push_back({text, said});
    return true;
  }
  FILE* f = plat::OpenFile(path, "rb+");
  if (!f) {
    SayLogLost(path);
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  ok = ok && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = ok && std::fputc('\n', f) != EOF;
  ok = std::fflush(f) == 0 && ok;
  if (!ok) SayLogLost(path);
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    SayLogLost(path);
  }
  return ok;
}

// Writes the lines to f and closes it; false when any of it failed.
bool WriteLinesAndClose(FILE* f, const std::vector<cHeldLine>& lines) {
  bool ok = true;
  for (const cHeldLine& line : lines) {
    ok = ok && std::fwrite(line.text.data(), 1, line.text.size(), f) == line.text.size();
    ok = ok && std::fputc('\n', f) != EOF;
  }
  ok = std::fflush(f) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

// Standard error gets the line first, so that it is seen even when the report log
// cannot be written; the terminal reads UTF-8, and bytes of no encoding show as \xNN.
void WriteStandardError(const std::string& text) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  WriteStandardErrorLocked(text);
}

}  // namespace

// The one path of every failure the user must hear of.
bool ReportFailureLine(const std::string& text) {
  gFailures.fetch_add(1);
  WriteStandardError(text);
  bool logged = AppendLine(gReportPath, text, true);
  if (logged) ECLog(text.c_str());
  return logged;
}

bool InitReportLog(const char* path) {
  FILE* f = plat::OpenFile(path ? path : "", "wb");
  if (!f) return false;
  std::fclose(f);
  std::lock_guard<std::mutex> lock(gLogMutex);
  gReportPath = path;
  gLogLossSaid = false;
  gHolding = false;
  gHeld.clear();
  return true;
}

bool HoldReportLog(const char* path) {
  // Neither made nor emptied here: what it holds may be another copy's, and a
  // start that ends without a word for it leaves no file.
  if (!plat::CanWriteFile(path ? path : "")) return false;
  std::lock_guard<std::mutex> lock(gLogMutex);
  gReportPath = path;
  gLogLossSaid = false;
  gHolding = true;
  gHeld.clear();
  gHeadingLines = 0;
  return true;
}

bool ReportLogHeld() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  return gHolding;
}

void EndReportHeading() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gHeadingLines = gHeld.size();
}

bool BeginReportLog() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (!gHolding) return true;
  gHolding = false;
  std::vector<cHeldLine> held;
  held.swap(gHeld);
  FILE* f = plat::OpenFile(gReportPath, "wb");
  if (!f) {
    gReportPath.clear();
    return false;
  }
  if (!WriteLinesAndClose(f, held)) SayLogLost(gReportPath);
  return true;
}

void LeaveReportLog(eHeldLogOwner owner) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (!gHolding) return;
  for (size_t i = gHeadingLines; i < gHeld.size(); ++i)
    if (!gHeld[i].said) WriteStandardErrorLocked(gHeld[i].text);
  if (owner == eHeldLogOwner::kThisStart) {
    FILE* f = plat::OpenFile(gReportPath, "ab");
    if (!f || !WriteLinesAndClose(f, gHeld)) SayLogLost(gReportPath);
  }
  gHeld.clear();
  gHolding = false;
  gReportPath.clear();
}

const std::string& ReportLogPath() { return gReportPath; }

bool ReportLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatCapped(kFormatBufferSize, format, args);
  va_end(args);
  return AppendLine(gReportPath, text);
}

bool ReportLogEC(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatCapped(1024, format, args);
  va_end(args);
  bool ok = AppendLine(gReportPath, text);
  ECLog(text.c_str());
  return ok;
}

bool ReportFailure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatCapped(1024, format, args);
  va_end(args);
  return ReportFailureLine(text);
}

int FailuresReported() { return gFailures.load(); }

REPORTLOGSTATE GetReportLogState() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  REPORTLOGSTATE s;
  s.reportPath = gReportPath;
  s.lossSaid = gLogLossSaid;
  s.holding = gHolding;
  for (const cHeldLine& line : gHeld) s.held.emplace_back(line.text, line.said);
  s.headingLines = gHeadingLines;
  s.ecEnabled = gECEnabled;
  s.ecPath = gECPath;
  s.ecFirstWrite = gECFirstWrite;
  return s;
}

void SetReportLogState(const REPORTLOGSTATE& s) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gReportPath = s.reportPath;
  gLogLossSaid = s.lossSaid;
  gHolding = s.holding;
  gHeld.clear();
  for (const auto& [text, said] : s.held) gHeld.push_back(cHeldLine{text, said});
  gHeadingLines = s.headingLines;
  gECEnabled = s.ecEnabled;
  gECPath = s.ecPath;
  gECFirstWrite = s.ecFirstWrite;
}

void InitECLog(int enable, const char* path) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gECEnabled = enable;
  gECPath = path ? path : "";
  gECFirstWrite = true;
}

bool ECLogEnabled() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  return gECEnabled != 0;
}

void ECLog(const char* text) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (!gECEnabled || gECPath.empty()) return;
  FILE* f = plat::OpenFile(gECPath, gECFirstWrite ? "wb" : "rb+");
  if (!f) return;
  gECFirstWrite = false;
  std::fseek(f, 0, SEEK_END);
  std::fputs(text, f);
  std::fputc('\n', f);
  std::fclose(f);
}

void ECLogText(const char* text) { ECLog(text); }

void ECLogf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatCapped(1024, format, args);
  va_end(args);
  ECLog(text.c_str());
}

void ECLogAndClose(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormatCapped(1024, format, args);
  va_end(args);
  ECLog(text.c_str());
  RequestClose();
}
