#pragma once
#include "tools/play_sweep/play_scripts.h"

// The plays of the sweep as the play fuzzer plays them: short enough that an
// input of several plays stays a unit of seconds.
inline constexpr int kFuzzPlayFrames = 300;

// The play `make` gives, cut to the fuzzer's length; the hall's plays are started
// from the title's stage-file item (FromTitleStageFile), so that the clear of the
// fuzzer's hall goes on into the tower it names, the fuzzer's length counted
// from the same frame of the hall's play.
cPlayScript FuzzPlayOf(cPlayScript (*make)());
