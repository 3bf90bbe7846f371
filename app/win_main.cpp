#include "app/win_main.h"

#include <atomic>
#include <string>

#include "app/base/held_report_log.h"
#include "app/base/message_box.h"
#include "app/base/path_util.h"
#include "app/base/report_log.h"
#include "app/base/shell_globals.h"
#include "app/base/thread.h"
#include "app/init_game.h"
#include "app/main_window.h"
#include "app/svc/mode_manager.h"
#include "app/svc/system_ini.h"
#include "app/system_report.h"
#include "platform/display_loss.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/single_instance.h"
#include "platform/sjis.h"
#include "platform/termination.h"
#include "platform/test_control_check.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

// Set when the game thread would not end and the game was left unreleased.
std::atomic<bool> gLeftUnreleased{false};

// The display whose game window another program destroyed; empty while it stands.
// Only the window thread sets and reads it.
std::string gWindowLostOn;

constexpr int kFailure = 1;

// A copy that is closing lets go of the lock within moments: it is waited for
// rather than asked about.
constexpr uint32_t kClosingCopyWaitMs = 500;

// The running copy that a "Yes" ends is asked to close first, and an orderly close
// keeps its window placement and finishes what it writes; on a loaded machine that
// takes more than half a second. Only a copy that has not closed by then is ended
// by force (and waited for as long again).
constexpr uint32_t kOrderlyCloseWaitMs = 3000;

// A lock held by what this start never ends, said with what is known of what
// holds it: the game started from another place (its player may be playing it: it
// is theirs to close, and this start says how), another program, or a process
// nobody can name. Ending a process is advised only for the game. Told as the
// second copy's question is asked: standard error, the report log and the box,
// whose lines the breaks keep narrow (standard error has them as spaces).
void TellLockHolderLeftAlone(plat::LockHolder holder) {
  const std::string held = "the single-instance lock " + plat::InstanceLockPath() + "\nis held by " +
                           (plat::InstanceLockHolder().empty() ? std::string("a process that cannot be named")
                                                               : plat::InstanceLockHolder());
  std::string text;
  switch (holder) {
    case plat::LockHolder::kGameElsewhere:
      text = held + ",\nthe game started from another place (the same program):\nit is left alone, and this start "
                    "ends;\nclose that copy (its window, or kill " +
             std::to_string(plat::InstanceLockHolderId()) + ") and start again";
      break;
    case plat::LockHolder::kOther:
      // Another program, whatever its name (or one that took the id of the holder
      // since it ended): never signalled, but named, so that the player can see to it.
      text = held + ",\nwhich is not shown to be this game:\nit is left alone, and this start ends";
      break;
    case plat::LockHolder::kUnknown: text = held + ":\nit is left alone, and this start ends"; break;
    case plat::LockHolder::kNone:
    case plat::LockHolder::kThisGame: return;
  }
  PlayErrorBox(SJ("二重起動"), text.c_str());
}

// One copy at a time: a second copy asks whether to end the running one. False
// when this copy must end (exitCode says how).
bool SettleSingleInstance(plat::InstanceLock state, int& exitCode) {
  exitCode = kFailure;
  switch (state) {
    case plat::InstanceLock::kAcquired: return true;
    case plat::InstanceLock::kUnavailable:
      // Two copies could then write the same files.
      ReportFailure("no single-instance lock can be taken (%s): the game does not start",
                    plat::InstanceLockProblem().c_str());
      return false;
    case plat::InstanceLock::kHeld: break;
  }
  if (plat::WaitForInstanceLock(kClosingCopyWaitMs)) return true;
  // Only a running copy of this game is ever ended: the question is asked of
  // nothing else, whose Yes the game would not act on.
  switch (const plat::LockHolder holder = plat::IdentifyLockHolder()) {
    case plat::LockHolder::kNone: return true;
    case plat::LockHolder::kThisGame: break;
    default: TellLockHolderLeftAlone(holder); return false;
  }
  // Its Yes ends the running copy: a box nobody answers (headless with no answer
  // left, or one that was withdrawn) is No, whatever the default button.
  int answer = MesBoxSeen(SJ("既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?"),
                          SJ("二重起動"), MB_YESNO | MB_YESENDS);
  if (answer == 0) {
    ReportFailure("another copy of the game is running and nobody can be asked whether to end it: it is left "
                  "running, and this start ends");
    return false;
  }
  // Asked to close while the question was open: as the answer No.
  if (answer != IDYES || plat::TerminationRequested()) {
    exitCode = 0;
    return false;
  }
  switch (plat::EndRunningCopy(kOrderlyCloseWaitMs, kOrderlyCloseWaitMs)) {
    case plat::EndCopy::kEnded:
    case plat::EndCopy::kForced:
    case plat::EndCopy::kNoCopy: return true;
    // The holder changed while the question was open: said as before the question.
    case plat::EndCopy::kNotTheGame: TellLockHolderLeftAlone(plat::LockHolder::kOther); return false;
    case plat::EndCopy::kGameElsewhere: TellLockHolderLeftAlone(plat::LockHolder::kGameElsewhere); return false;
    case plat::EndCopy::kStillRunning:
    case plat::EndCopy::kCannotEnd: break;
  }
  MesBox(SJ("プログラムの終了に失敗しました。"), SJ("二重起動"), MB_OK);
  return false;
}

// The display gone: said where the player and the report log can still see it.
void TellDisplayLost(const std::string& displayName) {
  ReportFailure("the display %s was lost (its X server ended, or the connection to it broke): the game ends",
                displayName.c_str());
}

// The game window destroyed by another program (or with a window it was put into):
// to this game a lost display, so it ends with exit code 1 and the reason. The
// connection to the display still works, so the end is an orderly close (the
// threads ended, what is being written finished); the stored window placement is
// left as it was, the window being gone. The reason is the run's last word, said
// once the end is made (TellWhyTheGameEnded): whatever the end writes comes before it.
void NoteWindowLost(const std::string& displayName) {
  if (gWindowLostOn.empty()) gWindowLostOn = displayName.empty() ? std::string("(unnamed)") : displayName;
  RequestClose();
}

// The end of a run whose window was lost: its reason, said last, and the exit code
// that goes with it.
int TellWhyTheGameEnded(int exitCode) {
  if (gWindowLostOn.empty()) return exitCode;
  ReportFailure("the game window on the display %s was destroyed by another program: the game ends",
                gWindowLostOn.c_str());
  return FailureExitCode();
}

// A request the display refused: the report log keeps it, and play goes on.
void TellDisplayError(const std::string& text) { ReportLog("%s", text.c_str()); }

int RunMessageLoop() {
  plat::MSG msg;
  for (;;) {
    if (plat::PeekMessage(&msg, true)) {
      if (msg.message == plat::WM_QUIT) return static_cast<int>(msg.wParam);
      plat::DispatchMessage(msg);
      continue;
    }
    // Blocks until there is work: a message, a send, a presented frame to show or
    // the system's events (served and pumped inside). The wait is in real time:
    // the game's clock is the frame thread's alone.
    plat::WaitMessage();
  }
}

// Whose report log a start that ends before it runs holds its lines for, told by
// facts: a copy of the game (this one, or the game from another place) that holds
// the lock and works in this project owns it. Anything else (another program, a
// holder nobody can name, the game running in another project, no lock to be had
// at all, or a lock that came free) leaves the log to this start.
eHeldLogOwner HeldLogOwner() {
  switch (plat::IdentifyLockHolder()) {
    case plat::LockHolder::kThisGame:
    case plat::LockHolder::kGameElsewhere:
      if (plat::WorksInThisFolder(plat::InstanceLockHolderId())) return eHeldLogOwner::kRunningCopy;
      break;
    case plat::LockHolder::kNone:
    case plat::LockHolder::kOther:
    case plat::LockHolder::kUnknown: break;
  }
  return eHeldLogOwner::kThisStart;
}

// Every start that ends before it runs ends here: the lines it holds go to its own
// report log (added at its end, never emptying it), never into a running copy's,
// and the lock is let go.
int EndBeforeRunning(int exitCode) {
  if (ReportLogHeld()) LeaveReportLog(HeldLogOwner());
  plat::ReleaseInstanceLock();
  return exitCode;
}

// The report log begun once this copy is the one that runs; without it the
// program ends at once, standard error saying why.
bool BeginLog(const std::string& logPath) {
  if (BeginReportLog()) return true;
  const std::string why = plat::LastErrorText();
  ReportFailure(SJ("%s を作成できません！ (%s)"), logPath.c_str(), why.c_str());
  return false;
}

// A thread left running may still be inside the scenes and devices: they are
// left to the end of the process rather than released under it. The decision is
// taken once: the thread may end a moment later, but what it made is still
// unreleased then, and the globals' destructors must not meet it.
void ReleaseUnlessLeftRunning() {
  if (plat::ThreadsLeftRunning() == 0)
    UnInitGame();
  else
    gLeftUnreleased.store(true);
}

// The player closed the game while the start waited for them (a question) or for
// the start-up stage's load: an orderly end, nothing said. A window already placed
// keeps its placement, as any orderly close does; one that only showed a question
// was never placed, and the stored placement stays.
int EndClosedStart(plat::HWND window) {
  if (SystemIni.WindowMode != 0 && plat::IsGameWindowShown(window)) MainWindow.SavePlacement(window);
  ReleaseUnlessLeftRunning();
  if (bTestPlay) MainWindow.NotifyEditorEnd(1);
  plat::ReleaseInstanceLock();
  return TellWhyTheGameEnded(FailureExitCode());
}

}  // namespace

bool GameLeftUnreleased() { return gLeftUnreleased.load(); }

int WinMain(const std::string& commandLine, int showCommand) {
  ClearFailure();
  bInitialised.store(0);
  bCloseAfterStart.store(0);
  gWindowLostOn.clear();
  InitECLog(0, "EC_Game.txt");
  std::string logPath = "Report_Game.txt";
  ToFullPath(logPath);
  // The log of a copy that is already running must keep its lines: until this copy
  // holds the lock its lines are held, and a copy that does not run never writes
  // into that log (EndBeforeRunning).
  if (!HoldReportLog(logPath.c_str())) {
    const std::string why = plat::LastErrorText();
    ReportFailure(SJ("%s を作成できません！ (%s)"), logPath.c_str(), why.c_str());
    return EndBeforeRunning(kFailure);
  }
  ReportLog("App : ver %s", kProgramVersion);
  // Taken at once where it is free, so that the failures of a copy that runs alone
  // are in its log; another copy's is settled once the question can be shown.
  const plat::InstanceLock lock = plat::AcquireInstanceLock();
  if (lock == plat::InstanceLock::kAcquired && !BeginLog(logPath)) return EndBeforeRunning(kFailure);
  // A test control that cannot be used would have the run go on for ever or write
  // nothing: it stops the start, saying which.
  if (const std::string problem = plat::TestControlProblem(); !problem.empty()) {
    ReportFailure("%s", problem.c_str());
    return EndBeforeRunning(kFailure);
  }
  plat::SetDisplayLostNotice(&TellDisplayLost);
  plat::SetDisplayErrorNotice(&TellDisplayError);
  plat::SetWindowLostNotice(&NoteWindowLost);
  // A game nobody can see would wait for ever in its first message box.
  std::string videoProblem;
  if (!plat::StartVideo(videoProblem)) {
    ReportFailure("%s; the game needs a desktop (DISPLAY or WAYLAND_DISPLAY), or KORVANE_HEADLESS=1 to run "
                  "without a window",
                  videoProblem.c_str());
    return EndBeforeRunning(kFailure);
  }
  ReportSystemInfo();
  EndReportHeading();
  bTestPlay = showCommand == plat::SW_SHOW ? 1 : 0;

  int exitCode = 0;
  if (!SettleSingleInstance(lock, exitCode)) return EndBeforeRunning(exitCode);
  // A place of the lock that another user has taken, or could take (its folder
  // open to them): the start goes on where the other place holds it, and the
  // player hears why the place was passed over.
  if (const std::string& taken = plat::InstanceLockPlacesTaken(); !taken.empty())
    ReportFailure("a place of the single-instance lock is another user's or open to other users; the lock is kept "
                  "in the other place: %s",
                  taken.c_str());
  if (!BeginLog(logPath)) return EndBeforeRunning(kFailure);

  // A 640x480 client area, which the DirectDraw window keeps (its size limits).
  MainWindow.SetClientSize(640, 480, 640, 480, 640, 480,
                           plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX |
                               plat::WS_MAXIMIZEBOX,
                           0, 0, 0, 0, 0);
  plat::HWND window = plat::CreateGameWindow(&cMainWindow::Proc, 100, 100, 640, 480);
  if (!window) {
    // The box says what the player can see; the reason (the window system's error
    // and the display's depth) goes with it to standard error and the report log.
    ReportFailureBox("%s\n%s%s", SJ("ウインドウが生成出来ません！"), "the game window cannot be made: ",
                     plat::GameWindowProblem().c_str());
    return EndBeforeRunning(kFailure);
  }
  plat::CentreOnDesktop(window);
  if (bTestPlay) MainWindow.NotifyEditorStart();

  bStarting.store(1);
  const eStart start = InitGame(commandLine, showCommand);
  bStarting.store(0);
  if (start == eStart::kClosed) return EndClosedStart(window);
  if (start == eStart::kFailed) {
    ReleaseUnlessLeftRunning();
    if (bTestPlay) MainWindow.NotifyEditorEnd(0);
    plat::ReleaseInstanceLock();
    return TellWhyTheGameEnded(kFailure);
  }

  bInitialised.store(1);
  if (!thGame.StartPrimed(&GameLoop, nullptr)) {
    ReleaseUnlessLeftRunning();
    if (bTestPlay) MainWindow.NotifyEditorEnd(0);
    plat::ReleaseInstanceLock();
    return TellWhyTheGameEnded(kFailure);
  }

  // A close asked for during the start is made now, in order (the placement kept).
  if (bCloseAfterStart.exchange(0)) plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
  int quitCode = RunMessageLoop();
  ReleaseUnlessLeftRunning();
  plat::ReleaseInstanceLock();
  return TellWhyTheGameEnded(quitCode != 0 ? quitCode : FailureExitCode());
}
