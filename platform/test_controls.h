#pragma once
#include <cstdint>
#include <string>

// The test controls: environment variables that change how the program meets the
// outside world, so that the command line stays the game's own. Each is read once.
namespace plat {

// KORVANE_HEADLESS=1: no window or audio device; message boxes answered from
// KORVANE_ANSWERS with their texts written to the report log.
bool IsHeadless();

// KORVANE_FRAMES=N: the game window is asked to close after N frames; 0 when unset
// (or set to no count, which start-up refuses).
int FrameLimit();

// KORVANE_CLOCK=virtual.
bool WantsVirtualClock();

// KORVANE_TESTPLAY=1: the editor started this run for a test play.
bool IsTestPlayStart();

// KORVANE_LOCK: the single-instance lock file; empty when unset.
std::string LockPathSetting();

// KORVANE_NOTICE: where test-play notices go; empty when unset.
std::string NoticePath();

// KORVANE_SLOW_LOAD=MS: each stage file load on the loader thread first waits MS
// milliseconds of real time, as a slow disk would, so that a test can close the
// game while a load runs; the wait ends early when the loader thread is asked to
// quit. Nothing when unset.
constexpr uint64_t kMostSlowLoadMs = 600000;
void WaitForSlowLoad();
// The milliseconds each load waits (0 when unset).
uint32_t SlowLoadMs();

// KORVANE_TRACE_INPUT=1: the frame step writes each change of the sampled input
// of player 1 to the report log (the end-to-end input test reads it).
bool TraceInput();

// KORVANE_TRACE=FILE: the play trace (one JSON object a line); empty when unset.
std::string PlayTracePath();
// KORVANE_TRACE_DETAIL=1: the play trace also lists every character and shot.
bool PlayTraceDetail();

// The next scripted answer of KORVANE_ANSWERS ("yes", "no", "ok", "cancel", in
// order, lower case, shared by every thread); empty when none is left.
std::string NextScriptedAnswer();

// Forgets what was read, so that a test can change the environment.
void ReloadTestControls();

// Every control as read, with the scripted answers not used yet, as one line of
// text (tests check that none leaves them changed).
std::string TestControlsState();

}  // namespace plat
