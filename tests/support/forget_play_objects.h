#pragma once
#include "chara/block_map.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"

// The play objects and the block map emptied, as a fresh process has them: what a
// test that built a stage by hand leaves for nobody (a scene deleted by its test
// does not empty them; the next stage's set-up would).
inline void ForgetPlayObjects() {
  StageChara.clear();
  Player.clear();
  ItemList.clear();
  ResetBlockMap(0);
  BlockDefs.clear();
}
