#include "tools/play_sweep/fuzz_plays.h"

#include <algorithm>

cPlayScript FuzzPlayOf(cPlayScript (*make)()) {
  cPlayScript play = make();
  play.frames = std::min(play.frames, kFuzzPlayFrames);
  // The fuzzer's hall ends in a stage clear into the tower by its file's name:
  // from the title, where the clear goes on to it.
  if (play.args == HallPlay().args) play = FromTitleStageFile(play);
  return play;
}
