#pragma once
#include <string>
#include <vector>

// The game run inside this process as the program runs it (WinMain and the
// window system's shut-down), in the current folder, headless on the virtual
// clock: the play sweep and the play fuzzer play thousands of short runs in one
// process each. env holds NAME=VALUE test controls for this run only (the frames,
// the key script, the answers, the lock file); the controls are read again for
// every run, and everything the game holds is released by its own shut-down.
struct cInProcessRun {
  std::vector<std::string> env;
  std::vector<std::string> args;  // the command line (a stage file path), Shift-JIS
};

// The exit code of WinMain; -1 when the game left a thread running (the process
// can then play no further run).
int RunGameInProcess(const cInProcessRun& run);

// Once per process before the first run: the signal handlers of the program.
void PrepareInProcessGame();
