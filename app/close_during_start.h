#pragma once
#include <atomic>

// Set while InitGame runs. A close of the game window asked for then (a signal,
// the close box, seen by a step that pumps the window's messages such as a stage
// file's load) sets bCloseAfterStart instead: no step of the start is cut short,
// and the close is made, in order, once the start is over.
extern std::atomic<int> bStarting;
extern std::atomic<int> bCloseAfterStart;
