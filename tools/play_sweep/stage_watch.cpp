#include "tools/play_sweep/stage_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "chara/play_objects.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/play_step_watcher.h"
#include "stage/scroll_axis.h"
#include "stage/stage_scene.h"

namespace {

cStageWatch gWatch;
std::vector<std::pair<int, bool>> gLastSeen;  // the characters of the step before: id, dead

// The view's position on one axis lies inside the stage's cells (a stage smaller
// than the view: at its near edge).
bool ViewInside(const cScrollAxis& a) {
  const double low = a.m_nBaseMin;
  const double high = std::max<double>(a.m_nBaseMax, static_cast<double>(a.m_nBaseMin) + a.m_nViewSize);
  return a.m_dPos >= low - 0.5 && a.m_dPos + a.m_nViewSize <= high + 0.5;
}

void Watch(const char* turn, int) {
  // After the contacts of a step, before anything removes them: who died there.
  if (std::strcmp(turn, "pickup") == 0) {
    for (const cStageChara& c : StageChara)
      if (c.m_bDead) gWatch.seenDead.insert(c.m_nId);
    return;
  }
  // Once a logic step: the player's turn comes after the scroll and the removals
  // of the step before.
  if (std::strcmp(turn, "player") != 0) return;
  const cStageScene* scene = StageScene();
  if (!scene) return;
  ++gWatch.steps;
  char text[200];
  if (gWatch.viewLeft.empty() && (!ViewInside(scene->m_ScrollX) || !ViewInside(scene->m_ScrollY))) {
    std::snprintf(text, sizeof text, "the view stood at (%.17g, %.17g), outside the stage's dots %d..%d x %d..%d",
                  scene->m_ScrollX.m_dPos, scene->m_ScrollY.m_dPos, scene->m_ScrollX.m_nBaseMin,
                  scene->m_ScrollX.m_nBaseMax, scene->m_ScrollY.m_nBaseMin, scene->m_ScrollY.m_nBaseMax);
    gWatch.viewLeft = text;
  }
  std::vector<std::pair<int, bool>> now;
  now.reserve(gLastSeen.size() + 8);
  for (const cStageChara& c : StageChara)
    if (InPlay(c)) now.emplace_back(c.m_nId, c.m_bDead != 0);
  if (scene->m_nStepCount == 1) {
    // A stage just set up: it kept some of the characters it places (the player
    // took serial number 0, each kept character the next).
    const int placed = static_cast<int>(std::count_if(StageData.Charas.begin(), StageData.Charas.end(),
                                                      [](const cEdChara& c) { return c.nOperator == 1; }));
    if (gWatch.lost.empty() && placed > 0 && scene->m_nNextCharaId <= 1) {
      std::snprintf(text, sizeof text, "the stage placed %d characters and kept none of them at its start", placed);
      gWatch.lost = text;
    }
  } else if (now.empty() && !gLastSeen.empty()) {
    cStageWatch::cEmptied e{scene->m_nStepCount, {}};
    for (const auto& [id, dead] : gLastSeen) {
      if (dead) gWatch.seenDead.insert(id);
      else e.ids.push_back(id);
    }
    if (!e.ids.empty()) gWatch.emptied.push_back(e);
  }
  gLastSeen.swap(now);
}

}  // namespace

void StartStageWatch() {
  gWatch = cStageWatch();
  gLastSeen.clear();
  SetPlayStepWatcher(&Watch);
}

cStageWatch StopStageWatch() {
  SetPlayStepWatcher(nullptr);
  gLastSeen.clear();
  return gWatch;
}

void FinishStageWatch(cStageWatch& watch, const std::set<int>& deaths) {
  for (const cStageWatch::cEmptied& e : watch.emptied) {
    const int undying = static_cast<int>(
        std::count_if(e.ids.begin(), e.ids.end(), [&](int id) { return !deaths.count(id) && !watch.seenDead.count(id); }));
    if (undying == 0 || !watch.lost.empty()) continue;
    char text[160];
    std::snprintf(text, sizeof text, "the stage lost its last characters at step %d, %d of them without dying", e.step,
                  undying);
    watch.lost = text;
  }
}
