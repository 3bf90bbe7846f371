// The block the player stands on: its effect (jump block, jump ban, speed change,
// conveyors) and the item of an item block.
#include <algorithm>

#include "app/sound/sound_effects.h"
#include "chara/block_map.h"
#include "chara/item.h"
#include "chara/jump_rules.h"
#include "chara/player.h"
#include "data/project_globals.h"
#include "chara/play_objects.h"
#include "stage/item_taking.h"
#include "stage/stage_scene.h"

namespace {

enum { kEffectNone = 0, kEffectJump = 1, kEffectNoJump = 2, kEffectSpeed = 3, kEffectLeft = 4, kEffectRight = 5 };
constexpr int kSoundJumpBlock = 10;

// The jump block's X is a height in half blocks, which the game takes as a signed
// byte wherever a jump's height comes from (the jump command's too): its low byte.
int8_t JumpBlockHeight(const cEdBlock& b) { return static_cast<int8_t>(b.nFloorValue & 0xff); }

// Standing on a solid block whose effect may act now.
bool StandsOnSolid(cPlayer& p) { return CellHitKind(p.m_nCellUnder, p.m_nPass) != 0; }

}  // namespace

int cStageScene::ApplyBlockEffect(cPlayer& p) {
  // An effect whose countdown ran out in an earlier step is over: the player's
  // move no longer reads it.
  if (p.m_nBlockEffectCount == 0) p.m_nBlockEffect = kEffectNone;
  if (p.m_bFlying) {
    // A flying player stands on no block: an effect still counting down when the
    // flight began ends with it, at every processing level (at one step a frame
    // the countdown has always run out by then).
    p.m_nBlockEffect = kEffectNone;
    p.m_nBlockEffectCount = 0;
    return 0;
  }
  const cStageTiming t = StageData.Timing();
  if (p.m_nBlockEffectCount == 0 && StandsOnSolid(p)) {
    const cEdBlock& b = *CellBlock(p.m_nCellUnder);
    // The speed change and the conveyors take X whole, as the file holds it: 300 %
    // is three times the speed.
    const double x = b.nFloorValue;
    switch (b.nFloorEffect) {
      case kEffectJump:
        PlaySE(kSoundJumpBlock);
        p.m_dSpeedY = JumpSpeedForHbl(t, p.m_nKind, JumpBlockHeight(b));
        p.m_bRising = p.m_bJumped = 1;
        p.m_bRiding = 0;
        break;
      case kEffectNoJump:
        p.m_bJumpBlocked = 1;
        break;
      case kEffectSpeed:
        p.m_nBlockEffect = kEffectSpeed;
        p.m_dBlockEffectAmount = x * 0.01;
        p.m_nBlockEffectCount = t.nSteps;
        break;
      case kEffectLeft:
      case kEffectRight:
        p.m_nBlockEffect = b.nFloorEffect;
        p.m_dBlockEffectAmount = x * 0.1 / t.dSteps;
        p.m_nBlockEffectCount = t.nSteps;
        break;
      default:
        break;
    }
    if (b.nFloorEffect != kEffectNoJump) p.m_bJumpBlocked = 0;
  }
  if (p.m_nBlockEffectCount > 0) {
    switch (p.m_nBlockEffect) {
      case kEffectSpeed:
        p.m_dSpeedX *= p.m_dBlockEffectAmount;
        break;
      case kEffectLeft:
        p.m_dSpeedX -= p.m_dBlockEffectAmount;
        if (p.m_dMoveX > 0) p.m_dMoveX = 0;
        break;
      case kEffectRight:
        p.m_dSpeedX += p.m_dBlockEffectAmount;
        if (p.m_dMoveX < 0) p.m_dMoveX = 0;
        break;
      default:
        break;
    }
    if (--p.m_nBlockEffectCount <= 0) {
      p.m_nBlockEffectCount = 0;
      // Off the conveyor: the ground is asked again by a small fall.
      if (p.m_dSpeedY >= 0) p.m_dSpeedY += 1.0;
    }
  }
  return 0;
}

int cStageScene::TakeBlockItem(cPlayer& p) {
  if (p.m_bFlying) return 0;
  bool given = false;
  if (p.m_nItemBlockCount == 0 && StandsOnSolid(p) && CellBlock(p.m_nCellUnder)->nItemLinkKind != 0) {
    const cEdBlock& b = *CellBlock(p.m_nCellUnder);
    if (const cEdItem* def = FindItemDefinition(b.nItemLinkKind, b.nItemLinkIndex)) {
      cEdItem copy = *def;
      cItem item;
      item.Setup(0, copy, 1);
      item.m_bActive = 1;
      given = true;
      const int r = TakeItem(&item, Player.front());
      if (r != 0) return r;
      p.m_nItemBlockCount = 60 * StageData.Timing().nSteps;
    }
  }
  if (p.m_nItemBlockCount > 0) {
    if (p.m_bFalling) {
      p.m_nItemBlockCount = 0;
    } else {
      p.m_nItemBlockCount = std::max(p.m_nItemBlockCount - 1, 0);
      if (!given && CellBlock(p.m_nCellUnder) && p.m_nCellLanded != p.m_nCellRemembered) {
        // A new block underfoot gives its item at once.
        p.m_nItemBlockCount = 0;
        if (p.m_dSpeedY >= 0) p.m_dSpeedY += 1.0;
      }
    }
  }
  return 0;
}
