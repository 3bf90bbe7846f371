// The frames the game draws outside play's own step: the fades, the start
// banners, the menus (pause, miss), the stage-clear and game-over screens, and the
// frames of the held-play loops (messages, waits, effects, pictures, the tally's
// extra lives, the ranking). How many of them come before play goes on is the
// viewer's (a key can end a hold before any frame is drawn) or the kind of play's
// (a replay has its own banner, a retry no fade-in), so they leave what play reads
// as play's own drawing left it: a replay plays as it was recorded.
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

void cStageScene::Draw(int fromPlay, int held, int advance, int caption) {
  if (fromPlay)
    ComposeFrame(1, held, advance, caption);
  else
    DrawHeldFrame(caption);
}

void cStageScene::DrawHeldFrame(int caption) {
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
  // A block's condition may take a random number: the phases draw these frames
  // on the game thread, whose sequence is play's (a held loop draws them on its
  // own thread, with that thread's sequence, while the game thread waits).
  const uint32_t randState = plat::RandState();
  m_bDrawingHeldFrame = true;
  ComposeFrame(0, 1, 0, caption);
  m_bDrawingHeldFrame = false;
  plat::SRand(randState);
  for (const cKeptScreenRect& k : kept) {
    k.pObject->m_nScreenLeft = k.nLeft;
    k.pObject->m_nScreenTop = k.nTop;
    k.pObject->m_nScreenRight = k.nRight;
    k.pObject->m_nScreenBottom = k.nBottom;
  }
}
