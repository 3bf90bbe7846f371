#pragma once
#include <atomic>

#include "platform/messages.h"

// The game window's handle kept for the error paths: every fatal error posts
// WM_CLOSE to it. 0 before the window exists and after it is destroyed.
extern std::atomic<plat::HWND> hMainWnd;

// 1 when the editor started this run for a test play.
extern int bTestPlay;

// 1 when play began from the start-up stage file (the command line or FreeStage):
// such a play has unlimited lives; set by start-up before the file is played.
extern int bStartupStage;

// Set once InitGame has succeeded, just before the game thread starts: the main
// window saves its placement only then.
extern std::atomic<int> bInitialised;

// Set while InitGame runs. A close of the game window asked for then (a signal,
// the close box, seen by a step that pumps the window's messages such as a stage
// file's load) sets bCloseAfterStart instead of closing the window at once: the
// steps that can wait for the player (a question, a load) end on it, and the start
// ends in order; any other close is made, in order, once the start is over.
extern std::atomic<int> bStarting;
extern std::atomic<int> bCloseAfterStart;

// Whether the player has asked the game to close while it starts: the window
// noted it (bCloseAfterStart), or the request waits for the window thread to take
// it. On the window thread. A question of the start that ends then (as its Cancel
// does) was answered by nobody: the start ends in order, nothing said.
bool CloseAskedDuringStart();

// wParam of the last WM_ACTIVATEAPP: the game thread runs frames only while it is
// set, and the window thread waits for messages while it is clear. The program
// starts active (a desktop may never report the focus).
extern std::atomic<int> bActive;

// The program version written to the report log and into file names.
constexpr const char* kProgramVersion = "752";

// The close request of the fatal error paths: posts WM_CLOSE to the game window
// (nothing when it does not exist) and makes the run end with a non-zero exit code.
void RequestClose();

// The exit code that the failures seen so far call for: 0, or 1 after a fatal error.
int FailureExitCode();

// A run of the game starts without failures (WinMain's start): a failure of an
// earlier run in the same process must not decide this run's exit code.
void ClearFailure();
