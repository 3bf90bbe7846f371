#pragma once
#include <string>

#include "tests/support/temp_dir.h"

// The end of a thread asked to quit with cThread::Exit, as the game's rule for it
// promises at any load. Exit gives the thread cThread::kExitPolls polls of a
// millisecond of real time: a thread that has ended by then is collected without a
// word; one that has not is reported once ("NAME : the thread did not end within
// 200 ms and was left running") and counted in plat::ThreadsLeftRunning until it
// ends after all. Which of the two a run meets is the machine's load (how soon the
// thread gets its turn), not the game's choice, so a test asserts the promise of
// the one it met, and then waits for the thread's end, which a thread that took its
// quit reaches whatever the load: the bound of that wait only ends a hang.
//
// Called once Exit has returned (by the test, or by the game's thread that called
// it); true when the thread was left running.
bool ExpectEndAsExitPromises(const cTempDir& dir, const std::string& threadName);

// The report line of a thread that Exit left running.
std::string LeftRunningLine(const std::string& threadName);
