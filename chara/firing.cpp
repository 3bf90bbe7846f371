// A firing in play: the view of the live stage that the patterns read, and the
// objects they place made into shots, blocks, characters or items.
#include "chara/firing.h"

#include <atomic>
#include <cstdint>

#include "app/base/report_log.h"
#include "chara/chara.h"
#include "chara/flow_run.h"
#include "chara/object_aim.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "chara/stage_chara.h"
#include "data/command.h"
#include "data/palette.h"
#include "data/project_globals.h"
#include "data/shot_def.h"
#include "stage/scroll_axis.h"
#include "stage/spawning.h"
#include "stage/stage_scene.h"

namespace {

// Copies the rectangle and draw size that the patterns read; the values are whatever
// CalcScreenRect last computed, since nothing is recomputed here.
cPatternRect PatternRectOf(const cObject& o) {
  cPatternRect r;
  r.nLeft = o.m_nScreenLeft;
  r.nTop = o.m_nScreenTop;
  r.nRight = o.m_nScreenRight;
  r.nBottom = o.m_nScreenBottom;
  r.nDrawWidth = o.m_nDrawWidth;
  r.nDrawHeight = o.m_nDrawHeight;
  return r;
}

// Everything SpawnSink needs, carried through the pattern code's void* user pointer. It lives on
// the caller's stack for one firing pass only.
struct cSpawnContext {
  cShotList* shots;
  cChara* firer;
  cCommandRun* state;
  cEdShot* def;
};

// Adapts the pattern callback to SpawnPatternObject, one call per placed object.
void SpawnSink(void* user, const cLaunchValues& lv) {
  cSpawnContext& c = *static_cast<cSpawnContext*>(user);
  SpawnPatternObject(c.shots, lv, *c.firer, c.state, *c.def);
}

// The command type is read as a signed byte, as in ExecCommand. Without a run or a command the
// result is 0.
int CommandType(const cCommandRun* state) {
  return state && state->pCommand ? static_cast<int8_t>(state->pCommand->nType) : 0;
}

// Entry `index` of a palette list, tested as the summon commands test it
// (unsigned, so negative indexes are outside too).
template <class T>
const T* PaletteEntry(const cVector<T>& list, int index) {
  // The unsigned cast turns a negative index into a very large value, so one comparison rejects
  // both index < 0 and index >= Count.
  return static_cast<unsigned>(index) < static_cast<unsigned>(list.Count()) ? &list[static_cast<size_t>(index)]
                                                                             : nullptr;
}

template <class T>
const cVector<T>& SummonList(const cEdShot& def, const cVector<T>& common, const cVector<T>& stage) {
  // Palette kind 0 selects the common palette; any other value selects the stage palette.
  return def.nPaletteKind == 0 ? common : stage;
}

// One-shot report latches: exchange returns the old value, so only the first caller sees 0 and
// writes the log line.
std::atomic<int> tReportedForce{0};
std::atomic<int> tReportedFull{0};

// Summons build the view with refreshFirer true, so even the player's rectangle is recomputed. No
// shot list is passed, because the summon cases of SpawnPatternObject never read it. w and h are
// the object size in dots handed to the pattern.
void SummonPass(cChara& firer, cCommandRun* state, cEdShot& def, int w, int h) {
  const cFiringView view = BuildFiringView(firer, true);
  cSpawnContext ctx{nullptr, &firer, state, &def};
  FireSummonPass(view, def, w, h, SpawnSink, &ctx);
}

}  // namespace

cFiringView BuildFiringView(cChara& firer, bool refreshFirer) {
  cFiringView v;
  const cScrollAxis& ax = PlayAxisX();
  const cScrollAxis& ay = PlayAxisY();
  v.dScrollX = ax.m_dPos;
  v.dScrollY = ay.m_dPos;
  v.dSteps = StageData.StepsPerFrame();
  v.Scroll = PlayAimScroll();
  v.bPacking = SystemData.bCompat555;
  const cFlowRun* flow = CurrentFlowRun();
  v.nInputDirection = flow ? flow->nStartDirection : 0;
  // Without refreshFirer the player (kind 0) keeps the rectangle of its last drawing, while any
  // other firer is recomputed.
  if (refreshFirer || firer.m_nKind != 0) firer.CalcScreenRect();
  // The target is recomputed only on the shot path, and only when its kind is 1.
  if (!refreshFirer && firer.m_pTarget && firer.m_pTarget->m_nKind == 1) firer.m_pTarget->CalcScreenRect();
  v.Firer = PatternRectOf(firer);
  v.nFacing = firer.m_nFacing;
  if (firer.m_pTarget) {
    v.bHasTarget = 1;
    v.Target = PatternRectOf(*firer.m_pTarget);
    v.bTargetSynced = firer.m_pTarget->m_bScrollSync ? 1 : 0;
  }
  // Only the first player is offered to the patterns.
  if (!Player.empty()) {
    v.bHasPlayer = 1;
    v.Player = PatternRectOf(Player.front());
  }
  return v;
}

void FireShots(cShotList* shots, cChara& firer, cCommandRun* state, cEdShot& def, const cPatternSink* sink) {
  const cFiringView view = BuildFiringView(firer, false);
  // A caller's sink receives the launch values instead of spawning anything, so shots and state go
  // unused on that path.
  if (sink && sink->fn) {
    FireShotPasses(view, def, sink->fn, sink->user);
    return;
  }
  cSpawnContext ctx{shots, &firer, state, &def};
  FireShotPasses(view, def, SpawnSink, &ctx);
}

void SummonBlocksByPattern(cChara& firer, cCommandRun* state, cEdShot& def) {
  // An index outside the chosen block list ends the command before any pattern runs.
  if (!PaletteEntry(SummonList(def, CommonPalette.Blocks, StageData.PaletteBlocks), def.nPaletteIndex)) return;
  // Summon mode 2 empties the scene's changed-cell list before the pass.
  if (def.nBlockSummonMode == 2)
    if (cStageScene* scene = StageScene()) scene->m_ChangedCells.clear();
  SummonPass(firer, state, def, 32, 32);
}

void SummonCharasByPattern(cChara& firer, cCommandRun* state, cEdShot& def) {
  const cEdChara* c = PaletteEntry(SummonList(def, CommonPalette.Charas, StageData.PaletteCharas), def.nPaletteIndex);
  // Only entries whose nOperator is 1 are summoned. The size is 32 dots per giant scale, with 0
  // read as 1; for example, nGiant 3 gives a 96 by 96 object.
  if (!c || c->nOperator != 1) return;
  const int size = 32 * (c->nGiant == 0 ? 1 : c->nGiant);
  SummonPass(firer, state, def, size, size);
}

void SummonItemsByPattern(cChara& firer, cCommandRun* state, cEdShot& def) {
  const cEdItem* item = PaletteEntry(SummonList(def, CommonPalette.Items, StageData.PaletteItems), def.nPaletteIndex);
  if (!item) return;
  // The item size scales the 32-dot cell; for example, nSize 2 gives 64 by 64.
  SummonPass(firer, state, def, 32 * item->nSize, 32 * item->nSize);
}

void SpawnPatternObject(cShotList* shots, const cLaunchValues& lv, cChara& firer, cCommandRun* state,
                        cEdShot& def) {
  cStageScene* scene = StageScene();
  switch (CommandType(state)) {
    case cShot::kTypeShot: {
      if (!shots) return;
      cShot* s = AddShotToStage(*shots, firer, cShot::kTypeShot, def, lv);
      if (!s) return;
      // Only the types that aim at the target keep it, and are listed by it.
      cChara* target = s->m_pTarget;
      // Launch may have set a target; it is cleared first and restored through SetTarget only for
      // move types 3 and 6, so every other type ends up without one.
      s->m_pTarget = nullptr;
      if (def.nMoveType == 3 || def.nMoveType == 6) s->SetTarget(target);
      return;
    }
    case 13: {
      if (!scene) return;
      // Cases 13 to 15 look up the palette entry again with At for each placed object.
      const cEdBlock& block = SummonList(def, CommonPalette.Blocks, StageData.PaletteBlocks).At(def.nPaletteIndex);
      scene->SummonBlock(lv.nX, lv.nY, SummonParamsOf(def), block);
      return;
    }
    case 14: {
      if (!scene) return;
      // Reverse facing swaps 0 and 1, so a firer facing 1 summons characters facing 0.
      const int facing = def.bReverseFacing ? 1 - firer.m_nFacing : firer.m_nFacing;
      const cEdChara& c = SummonList(def, CommonPalette.Charas, StageData.PaletteCharas).At(def.nPaletteIndex);
      // Summon faction 0 takes the summoned definition's pass value, 1 takes the firer's, and any
      // other value takes the shot definition's own faction.
      const int force = def.nSummonFaction == 0   ? c.nPassValue
                        : def.nSummonFaction == 1 ? firer.m_Def.nPassValue
                                                  : def.nFaction;
      scene->SummonCharas(StageChara, lv.nX, lv.nY, force, facing, SummonParamsOf(def), c,
                          scene->m_nNextCharaId);
      return;
    }
    case 15: {
      if (!scene) return;
      const cEdItem& item = SummonList(def, CommonPalette.Items, StageData.PaletteItems).At(def.nPaletteIndex);
      SummonItem(ItemList, lv.nX, lv.nY, SummonParamsOf(def), item, scene->m_nNextItemId);
      return;
    }
    default: return;
  }
}

cShot* AddShotToStage(cShotList& shots, cChara& owner, int type, cEdShot& def, const cLaunchValues& lv) {
  const int force = def.bUserFaction ? owner.m_Def.nPassValue : def.nFaction;
  // The force must lie within 0 to kForces-1. Both checks run before anything is created, so a
  // refused shot leaves the list and the serial counter untouched.
  if (force < 0 || force >= cStageScene::kForces) {
    if (!tReportedForce.exchange(1)) ReportLog("Shot force %d is outside 0 to 7: no shot", force);
    return nullptr;
  }
  if (shots.size() >= kMaxLiveShots) {
    if (!tReportedFull.exchange(1)) ReportLog("Shots in flight at their limit of %d: no more made", static_cast<int>(kMaxLiveShots));
    return nullptr;
  }
  cStageScene* scene = StageScene();
  cShot& s = shots.emplace_back();
  // Without a scene the shot gets serial 0, and no counter is advanced and no force list is
  // filled.
  s.Launch(scene ? scene->m_nShotSerial : 0, owner, type, def, lv);
  if (scene) {
    scene->m_ShotGroups.At(force).push_back(&s);
    ++scene->m_nShotSerial;
  }
  return &s;
}
