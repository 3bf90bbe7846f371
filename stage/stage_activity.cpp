// Which objects take part in a logic step, the condition lists of blocks,
// characters, items and flows, and the stage clock (time limit and play time).
#include <algorithm>
#include <cstdlib>

#include "app/base/int_range.h"
#include "app/base/timing.h"
#include "chara/flow_conditions.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "chara/stage_chara.h"
#include "data/block_def.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

namespace {

// The data layer asks play whether a block's conditions hold; outside stage play
// they do.
int BlockConditionsHoldInPlay(cEdBlock& block, uint8_t& latched) {
  cStageScene* scene = StageScene();
  return scene ? (scene->CheckBlockConditions(block, latched) ? 1 : 0) : 1;
}
const bool gInstalled = (BlockConditionsHold = &BlockConditionsHoldInPlay, true);

cChara* PlayerSubject() { return Player.empty() ? nullptr : &Player.front(); }

// The rule every owner shares: an empty list, or a latched list with its latch
// option, holds; a list that holds once is latched.
bool OwnerCheck(cStageScene& s, const cVector<cEdCondition>& list, int mode, int latchOption, uint8_t& latched,
                cChara* subject) {
  if (list.empty() || (latchOption && latched)) return true;
  if (!s.CheckConditionList(list, mode, subject)) return false;
  latched = 1;
  return true;
}

}  // namespace

void cStageScene::UpdateActivity() {
  (void)gInstalled;
  if (cChara* p = PlayerSubject()) p->m_bActive = p->m_bInView = 1;
  cVector<uint8_t> groups(cStageChara::kGroupFlags, 0);
  // The side list of block characters is rebuilt in the same walk: no condition
  // reads it.
  m_BlockCharas.clear();
  for (cStageChara& c : StageChara) {
    if (!InPlay(c)) continue;
    if (c.m_Def.bFullCell) m_BlockCharas.push_back(&c);
    if (CheckCharaConditions(c)) {
      c.m_bActive = 1;
      c.m_bInView = c.IsInView() ? 1 : 0;
      c.CheckRange(groups);
    } else {
      c.m_bActive = c.m_bInView = 0;
    }
  }
  for (cStageChara& c : StageChara) c.m_bActivated = c.m_bActive && InPlay(c) && c.CheckActivation(groups) ? 1 : 0;
  for (cItem& item : ItemList) {
    const bool on = !item.m_bRemoved && CheckItemConditions(item);
    item.m_bActive = on ? 1 : 0;
    item.m_bInView = on && item.IsInView() ? 1 : 0;
  }
  // A shot takes part from the first step after it was made on; only those made
  // since the last step are new to it. Every shot's in-view flag is taken where it
  // stands now, for the contacts' view limit.
  m_Shots.WalkMadeSinceLast([](cShot& shot) { shot.m_bActive = 1; });
  m_Shots.Walk([](cShot& shot) { shot.m_bInView = shot.IsInView() ? 1 : 0; });
}

bool cStageScene::CheckBlockConditions(cEdBlock& block, uint8_t& latched) {
  return OwnerCheck(*this, block.Conditions, block.nCondMode, block.bCondLatch, latched, PlayerSubject());
}

bool cStageScene::CheckCharaConditions(cChara& c) {
  return OwnerCheck(*this, c.m_Def.Conditions, c.m_Def.nCondMode, c.m_Def.bCondLatch, c.m_bCondLatched, &c);
}

bool cStageScene::CheckItemConditions(cItem& item) {
  return OwnerCheck(*this, item.m_Def.Conditions, item.m_Def.nCondMode, item.m_Def.bCondLatch, item.m_bCondLatched,
                    PlayerSubject());
}

bool cStageScene::CheckFlowConditions(const cEdFlow& flow, uint8_t& latched, cChara& c) {
  return OwnerCheck(*this, flow.Conditions, flow.nCondMode, flow.bCondOnce, latched, &c);
}

bool cStageScene::CheckConditionList(const cVector<cEdCondition>& list, int mode, cChara* subject) {
  if (mode == 0) {
    for (const cEdCondition& c : list)
      if (!CheckCondition(c, subject)) return false;
    return true;
  }
  if (mode == 1) {
    if (list.empty()) return true;
    for (const cEdCondition& c : list)
      if (CheckCondition(c, subject)) return true;
    return false;
  }
  return false;
}

bool cStageScene::CheckCondition(const cEdCondition& c, cChara* subject) {
  switch (c.nKind) {
    case cEdCondition::kCommonVar:
      return CompareConditionValue(SaveData.CommonVars.At(c.nVarIndex), c.nValue, c.nCompare);
    case cEdCondition::kStageVar:
      return CompareConditionValue(m_StageVars.At(c.nVarIndex), c.nValue, c.nCompare);
    case cEdCondition::kCharaVar:
      return subject && CompareConditionValue(subject->m_Vars.At(c.nVarIndex), c.nValue, c.nCompare);
    case cEdCondition::kStatus:
      return subject && CheckStatusCondition(c, *subject);
    case cEdCondition::kStatus2:
      return subject && CheckStatusCondition2(c, *subject);
    case cEdCondition::kStatus3:
      return subject && CheckStatusCondition3(c, *subject);
    case cEdCondition::kDistance:
      return subject && CheckDistanceCondition(c, *subject);
    default:
      return false;
  }
}

int cStageScene::CountDownTime(int amount) {
  if (m_bNoTimeLimit) return 0;
  if (!CountGate(1, 60)) return 0;
  // A time from the stage or a carried one may be any int: the second counted off
  // the lowest runs out like any time at or below 0, never wrapping to the highest.
  m_nTimeLeft = ClampTo<int>(int64_t{m_nTimeLeft} + amount, 0, 999);
  return m_nTimeLeft == 0 ? 1 : 0;
}

void cStageScene::CountPlayTime() {
  if (m_nPlayTime > 599998) return;
  ++m_nPlayFrames;
  m_nPlayTime = ClampTo<int>(int64_t{m_nPlayFrames} * 100 / 60, 0, 599999);
}
