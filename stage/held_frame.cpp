// The frames a held-play loop draws, and the frames of the menus over play (pause,
// miss). A hold or a menu lasts as many frames as its viewer takes (a key can end
// one before any frame is drawn), and play goes on after it, so these frames leave
// what play reads as play's own drawing left it: a replay plays on as it was
// recorded however long it is held or paused.
#include <cstdint>
#include <vector>

#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "platform/rand.h"
#include "stage/stage_scene.h"

namespace {

struct cKeptScreenRect {
  cObject* pObject;
  int32_t nLeft, nTop, nRight, nBottom;
};

}  // namespace

void cStageScene::DrawHeldFrame() {
  // Drawing refreshes the screen rectangle of every object it places (the player,
  // the characters, the items and the shots); distance conditions, searches, aims
  // and placements read those for the rest of the step. They are put back.
  std::vector<cKeptScreenRect> kept;
  kept.reserve(Player.size() + StageChara.size() + ItemList.size() + m_Shots.size());
  auto keep = [&kept](cObject& o) {
    kept.push_back({&o, o.m_nScreenLeft, o.m_nScreenTop, o.m_nScreenRight, o.m_nScreenBottom});
  };
  for (cPlayer& p : Player) keep(p);
  for (cStageChara& c : StageChara) keep(c);
  for (cItem& item : ItemList) keep(item);
  for (cShot& shot : m_Shots) keep(shot);
  // A block's condition may take a random number: the menus draw on the game
  // thread, whose sequence is play's.
  const uint32_t randState = plat::RandState();
  m_bDrawingHeldFrame = true;
  Draw(0, 1, 0, 1);
  m_bDrawingHeldFrame = false;
  plat::SRand(randState);
  for (const cKeptScreenRect& k : kept) {
    k.pObject->m_nScreenLeft = k.nLeft;
    k.pObject->m_nScreenTop = k.nTop;
    k.pObject->m_nScreenRight = k.nRight;
    k.pObject->m_nScreenBottom = k.nBottom;
  }
}
