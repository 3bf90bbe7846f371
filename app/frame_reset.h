#pragma once

// Back to before the first frame: a process that plays the game more than once
// (the play sweep, the play fuzzer) counts each run from frame 1, as a new
// process does, so that KORVANE_FRAMES and KORVANE_INPUT count the same frames.
void ResetFrameNumber();
