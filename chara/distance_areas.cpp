// Drawing the areas of distance conditions over the stage, for authors.
#include <cstdint>
#include <list>

#include "app/base/int_range.h"
#include "app/base/shell_globals.h"
#include "chara/chara.h"
#include "chara/flow_conditions.h"
#include "chara/stage_chara.h"
#include "data/condition.h"
#include "data/flow.h"
#include "data/project_globals.h"
#include "draw/dd_frame.h"
#include "stage/stage_scene.h"

namespace {
int tBlinkPhase = 0;  // 0 to 31, once per drawn frame

// The reach of a condition in dots.
int Reach(const cEdCondition& c) {
  const int64_t r = static_cast<int64_t>(c.nValue) * 16 + c.nRightVarIndex;
  return static_cast<int>(r < 0 ? 0 : r > 100000 ? 100000 : r);
}
}  // namespace

int DistanceAreaShowMode(const cEdCondition&) {
  // The project's condition records keep no show setting, colour or visibility
  // flags: no area is marked to be shown.
  return 0;
}

bool DistanceAreaRect(const cEdCondition& c, const cChara& ch, cAreaRect& a) {
  // In 64 bits, held inside int: the screen rectangle may lie at an end of the int
  // range, where the reach would take it past that end.
  const int64_t r = Reach(c), w = ch.m_nDrawWidth, h = ch.m_nDrawHeight;
  const bool right = ch.m_nFacing == 1;
  a = {ch.m_nScreenLeft, ch.m_nScreenTop, ch.m_nDrawWidth, ch.m_nDrawHeight};
  int64_t left = a.nLeft, top = a.nTop, width = w, height = h;
  switch (c.nShape) {
    case 0: left -= r; width += 2 * r; break;
    case 1: if (!right) left -= r; width += r; break;
    case 2: if (right) left -= r; width += r; break;
    case 3: top -= r; height += 2 * r; break;
    case 4: if (!right) top -= r; height += r; break;
    case 5: if (right) top -= r; height += r; break;
    case 6:
      left = ch.ScreenCentreX() - r;
      top = ch.ScreenCentreY() - r;
      width = height = 2 * r + 1;
      break;
    default: return false;
  }
  a = {ClampToInt(left), ClampToInt(top), ClampToInt(width), ClampToInt(height)};
  return true;
}

void ForEachDistanceArea(const std::function<void(const cEdCondition&, cChara&)>& visit) {
  cStageScene* scene = StageScene();
  if (!scene) return;
  auto each = [&](const cVector<cEdCondition>& list, cChara& ch) {
    for (const cEdCondition& c : list)
      if (c.nKind == cEdCondition::kDistance) visit(c, ch);
  };
  for (std::list<cChara*>& force : scene->m_CharaGroups) {
    for (cChara* ch : force) {
      if (!ch || !InPlay(*ch) || ch->m_bDead || !ch->m_bInView) continue;
      const bool latched = ch->m_bCondLatched != 0;
      if (!(ch->m_Def.bCondLatch && latched)) each(ch->m_Def.Conditions, *ch);
      for (cFlowRun& run : ch->m_FlowStates)
        if (run.pFlow && !(run.pFlow->bCondOnce && latched)) each(run.pFlow->Conditions, *ch);
    }
  }
}

void DrawDistanceAreas(DDSURFACEDATA* target) {
  tBlinkPhase = (tBlinkPhase + 1) & 31;
  if (!target) return;
  ForEachDistanceArea([&](const cEdCondition& c, cChara& ch) {
    const int mode = DistanceAreaShowMode(c);
    if (mode != 1 && !(mode == 2 && bTestPlay)) return;
    cAreaRect a;
    if (!DistanceAreaRect(c, ch, a)) return;
    DDDrawFrame(target, a.nLeft, a.nTop, a.nWidth, a.nHeight, 1, static_cast<uint32_t>(tBlinkPhase / 8));
  });
}
