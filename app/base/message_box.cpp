/*
 * Shows message boxes and routes error text. Every box goes through ShowBox, which tries in turn
 * the headless script, the full-screen box the drawing layer set, and a window box, and falls back
 * to logging when none of them answers. The error helpers format into a 1,024-byte buffer and
 * write the text to the failure report first. They then show the box marked as already told, so
 * that its words are not reported twice.
 */
#include "app/base/message_box.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "app/base/report_log.h"
#include "app/base/shell_globals.h"
#include "platform/sjis.h"
#include "platform/test_controls.h"

namespace {
// Atomic because any thread may show a box while the drawing layer sets or clears this one.
std::atomic<FullScreenMesBox> gFullScreenBox{nullptr};

// The text of a box: at most 1,023 characters.
struct cBoxText {
  char text[1024];
  cBoxText(const char* format, va_list args) { std::vsnprintf(text, sizeof text, format, args); }
};
}  // namespace

void SetFullScreenMesBox(FullScreenMesBox box) { gFullScreenBox.store(box); }

namespace {
// The button chosen, or 0 when nobody could see the box. Its words then go to
// standard error and the report log, unless the caller has just put them there
// (`told`: an error reported before its box).
int ShowBox(const char* text, const char* caption, unsigned type, bool told) {
  if (!text) text = "";
  if (!caption) caption = "";
  if (plat::IsHeadless()) {
    ReportLog("MessageBox [%s] %s", caption, text);
    return plat::ScriptedAnswer(type);
  }
  if (FullScreenMesBox box = gFullScreenBox.load()) {
    // A full-screen box that returns 0 could not show itself, so the window box is tried next.
    if (int chosen = box(text, caption, type)) return chosen;
  }
  if (int chosen = plat::ShowWindowMessageBox(text, caption, type)) return chosen;
  if (const std::string& why = plat::BoxUnansweredReason(); !why.empty())
    ReportLog("the box [%s] got no answer (%s): it is taken as a box nobody could see", caption, why.c_str());
  // told is true only for boxes whose text has just gone through ReportFailureLine.
  if (!told) ReportFailure("cannot show the box [%s] %s", caption, text);
  return 0;
}

void ToldErrorBox(const char* caption, const char* text) { ShowBox(text, caption, MB_OK, true); }
}  // namespace

int MesBoxSeen(const char* text, const char* caption, unsigned type) { return ShowBox(text, caption, type, false); }

int MesBox(const char* text, const char* caption, unsigned type) {
  if (int chosen = MesBoxSeen(text, caption, type)) return chosen;
  // No one saw the box, so the answer is the withdrawn one for this type instead of 0.
  return plat::WithdrawnAnswer(type);
}

int ErrorBox(const char* text) { return MesBox(text, SJ("エラー"), MB_OK); }

int ErrorBoxf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const cBoxText box(format, args);
  va_end(args);
  return ErrorBox(box.text);
}

int DebugBoxf(const char* format, ...) {
  if (!ECLogEnabled()) return 0;
  va_list args;
  va_start(args, format);
  const cBoxText box(format, args);
  va_end(args);
  return ErrorBox(box.text);
}

bool ReportLogBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const cBoxText box(format, args);
  va_end(args);
  // When the report line cannot be written, no box is shown at all; PlayErrorBox shows its box
  // either way.
  if (!ReportFailureLine(box.text)) return false;
  ToldErrorBox(SJ("エラー"), box.text);
  return true;
}

void ReportFailureBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const cBoxText box(format, args);
  va_end(args);
  PlayErrorBox(box.text);
}

void PlayErrorBox(const char* text) { PlayErrorBox(SJ("エラー"), text); }

void PlayErrorBox(const char* caption, const char* text) {
  if (!text) text = "";
  ReportFailureLine(text);
  ToldErrorBox(caption, text);
}

void PlayErrorBoxf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const cBoxText box(format, args);
  va_end(args);
  PlayErrorBox(box.text);
}

void OutOfMemory() {
  ErrorBox(SJ("メモリが不足しています！"));
  RequestClose();
}
