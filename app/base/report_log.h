#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The report log "Report_Game.txt": the program's one diagnostic file. Every call
// opens the file, appends one line and closes it, so any thread may write.
bool InitReportLog(const char* path);
const std::string& ReportLogPath();
bool ReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats (at most 1,023 characters), appends the line and passes it to the trace log.
bool ReportLogEC(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A failure the user must hear of: the line goes to standard error first (seen
// even when the log cannot be written; bytes that are no text shown as \xNN),
// then to the report log and the trace log. Every start-up failure passes here
// (with the error box, through ReportLogBox or ReportFailureBox). True when the
// report log took the line.
bool ReportFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool ReportFailureLine(const std::string& text);
// How many failures have been reported so far (start-up says something for a
// step that failed without a word of its own).
int FailuresReported();

// Where the report and trace logs go and how far their writing is, taken and put
// back whole: a test that points the logs into a folder of its own gives them
// back as it found them (the lines a start holds back included).
struct REPORTLOGSTATE {
  std::string reportPath;
  bool lossSaid = false;
  bool holding = false;
  std::vector<std::pair<std::string, bool>> held;
  size_t headingLines = 0;
  int ecEnabled = 0;
  std::string ecPath;
  bool ecFirstWrite = true;
  bool operator==(const REPORTLOGSTATE&) const = default;
};
REPORTLOGSTATE GetReportLogState();
void SetReportLogState(const REPORTLOGSTATE& state);

// The trace log "EC_Game.txt": set up switched off for the whole run.
void InitECLog(int enable, const char* path);
bool ECLogEnabled();
void ECLog(const char* text);
void ECLogText(const char* text);
void ECLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// ECLogf, then WM_CLOSE to the game window in every case.
void ECLogAndClose(const char* format, ...) __attribute__((format(printf, 1, 2)));
