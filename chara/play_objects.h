#pragma once
#include <cstdint>
#include <list>

#include "app/base/slab_arena.h"
#include "app/base/vector.h"
#include "chara/block_map.h"

class cPlayer;
class cStageChara;
class cItem;

// The play objects of the project data: the players (element P1 is the player of
// play), the running stage's block map (chara/block_map.h), the stage characters
// and the items lying in the stage. Every object that others point at lives in a
// list, so its address holds until it is removed.
constexpr int P1 = 0;
extern cList<cPlayer> Player;
// The stage characters' nodes lie in large-page storage in the order they were
// made: every logic step walks all of them several times.
using cStageCharaList = cList<cStageChara, cSlabAllocator<cStageChara>>;
extern cStageCharaList StageChara;
extern cList<cItem> ItemList;
// The player of play (element P1), or null when no player is placed.
cPlayer* PlayerOne();
// Frees every stage character and item lying in the stage; the live scene lets go
// of them first (cStageScene::ForgetPlayObjects).
void ClearStageObjects();
