#include "tools/play_sweep/in_process_game.h"

#include <cstdlib>

#include <new>

#include "app/base/play_trace.h"
#include "app/svc/mode_manager.h"
#include "app/frame_reset.h"
#include "app/win_main.h"
#include "platform/clock.h"
#include "platform/scripted_input.h"
#include "platform/termination.h"
#include "platform/test_controls.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

// The controls a run may set: each is cleared before the next run sets its own.
constexpr const char* kRunControls[] = {"KORVANE_FRAMES", "KORVANE_INPUT", "KORVANE_ANSWERS", "KORVANE_LOCK",
                                        "KORVANE_TRACE",  "KORVANE_DUMP",  "KORVANE_DUMP_FRAMES"};

}  // namespace

void PrepareInProcessGame() {
  setenv("KORVANE_HEADLESS", "1", 1);
  setenv("KORVANE_CLOCK", "virtual", 1);
  plat::InstallTerminationHandler();
}

int RunGameInProcess(const cInProcessRun& run) {
  for (const char* name : kRunControls) unsetenv(name);
  for (const std::string& e : run.env) {
    const size_t eq = e.find('=');
    if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  // What a new process starts from and the game's own start does not set: the
  // frame counter, the mode manager (its scenes, the mode to start in, the
  // title's last choice) and the play trace's file, which the game opens once
  // and keeps (each run's trace is a file of its own, closed when the run ends).
  ResetFrameNumber();
  ModeManager.~cModeManager();
  new (&ModeManager) cModeManager();
  plat::ReloadTestControls();
  PlayTraceRedirect(plat::PlayTracePath());
  plat::UseVirtualClock(plat::WantsVirtualClock());
  std::string commandLine;
  for (size_t i = 0; i < run.args.size(); ++i) commandLine += (i ? " " : "") + run.args[i];
  const int code = WinMain(commandLine, plat::SW_SHOWNORMAL);
  PlayTraceRedirect("");
  plat::ShutdownWindowSystem();
  plat::EndScriptedInput();
  if (GameLeftUnreleased() || plat::ThreadsLeftRunning() > 0) return -1;
  return code;
}
