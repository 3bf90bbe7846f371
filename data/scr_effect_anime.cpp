/*
 * Prepares and plays the per-frame state of screen effects. PrepareScrEffects fills a forward and
 * a reverse table, entry i of each from entry i of the database's forward or reverse effect list.
 * PrepareScrEffect sets an entry's start value, step and wait state. At play time Start copies a
 * table entry into a running object, Step advances it once per frame and reports its end, and
 * Restart reloads it. The tables must be prepared before Start reads them.
 */
#include "data/scr_effect_anime.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/database.h"
#include "data/project_globals.h"
#include "data/scr_effect_kinds.h"

// Copies only the animation state; nNo, nPlayMode, bReversed and bRepeat stay as set, which lets
// Restart reload an entry without losing how it plays.
void cScrEffectAnime::Load(const cScrEffectAnime& e) {
  pDef = e.pDef;
  dValue = e.dValue;
  dSwing = e.dSwing;
  dStep = e.dStep;
  nWorkA = e.nWorkA;
  nWorkB = e.nWorkB;
  bWaiting = e.bWaiting;
  dWaitCount = e.dWaitCount;
  nWaitLimit = e.nWaitLimit;
}

void cScrEffectAnime::Start(int n, int playMode, int repeat) {
  // Mode 1 plays the reversed table; modes 0 and 2 start forward, and mode 2 turns only in
  // Restart.
  cVector<cScrEffectAnime>& table = playMode == 1 ? ScrEffectTableRev : ScrEffectTable;
  if (n < 0 || n >= table.Count()) {
    // A damaged command: the checked access reports it; nothing runs.
    if (n != 0) table.At(n);
    // Apart from nNo, the running state is left as it was.
    nNo = 0;
    return;
  }
  Load(table[static_cast<size_t>(n)]);
  bReversed = playMode == 1 ? 1 : 0;
  nNo = static_cast<int16_t>(n);
  nPlayMode = playMode;
  bRepeat = repeat;
}

void cScrEffectAnime::Restart() {
  // Mode 2 flips direction on each restart. Traced with Step, without repeat: the forward run ends
  // with bReversed 0, so it restarts reversed; the reversed run then ends and Step returns 1. With
  // repeat it swings back and forth without end.
  if (nPlayMode == 2) bReversed ^= 1;
  cVector<cScrEffectAnime>& table = bReversed == 1 ? ScrEffectTableRev : ScrEffectTable;
  if (nNo < 0 || nNo >= table.Count()) {
    nNo = 0;
    return;
  }
  Load(table[static_cast<size_t>(nNo)]);
}

int cScrEffectAnime::Step(int from, int to) {
  bool ended;
  if (bWaiting) {
    dWaitCount += dStep;
    // The wait ends only once the count exceeds the limit, not on reaching it.
    ended = !(dWaitCount <= nWaitLimit);
  } else if (to < from) {
    dValue -= dStep;
    // The value is truncated toward zero first. Falling to 0, a value of -0.5 truncates to 0 and
    // still runs; the run ends at -1 or below.
    ended = !(std::trunc(dValue) >= to);
  } else {
    dValue += dStep;
    // Rising to 640, the run ends once the value reaches 641.
    ended = !(to >= std::trunc(dValue));
  }
  if (!ended) return 0;
  if (bRepeat || (nPlayMode == 2 && bReversed == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

namespace {
// The value runs from start to end in P0 x 6 frames. A running time below one
// tenth (never offered by the editor) counts as one, so that no step is infinite.
double StepPerFrame(int start, int end, int time) {
  // The sign is dropped; Step takes the direction from its from and to. Example: 0 to 640 in 10
  // tenths gives 640 / 60, about 10.67 per frame.
  return std::fabs(static_cast<double>(end) - start) / (std::max(time, 1) * 6.0);
}
}  // namespace

void PrepareScrEffect(cScrEffectAnime& entry, int n, int direction, cEdDatabase& database) {
  entry.nNo = static_cast<int16_t>(n);
  entry.bWaiting = 0;
  // The swaps below write into the stored definition itself, so a second call for the same reverse
  // entry swaps the values back.
  cEdScrEffect& def = direction == 1 ? database.ScrEffectListRev.At(n) : database.ScrEffectList.At(n);
  entry.pDef = &def;
  const bool reversed = direction == 1;
  // Kind 1 exchanges slots 1 and 2 with slots 3 and 4. Kinds 4 to 13, except 8, exchange slots 1
  // and 2. Either way the reversed run goes from the second value to the first.
  if (reversed && def.nKind == 1) {
    std::swap(def.Params[1], def.Params[3]);
    std::swap(def.Params[2], def.Params[4]);
  } else if (reversed && def.nKind >= 4 && def.nKind <= 13 && def.nKind != 8) {
    std::swap(def.Params[1], def.Params[2]);
  }
  // The start state from the parameters as the drawers read them: held to the
  // editor's limits, so that the value runs to the end the drawer stops at.
  int32_t p[kEffectParams];
  for (int slot = 0; slot < kEffectParams; ++slot)
    p[slot] = HeldToLimits(ScrEffectParamDesc(def.nKind, slot), def.Params[slot]);
  switch (def.nKind) {
    case 1:
      entry.dValue = 0;
      entry.dStep = 1.0 / 6;
      entry.nWorkA = p[1];
      entry.nWorkB = p[2];
      break;
    case 2:
    case 3:
      entry.dValue = 0;
      entry.dSwing = 0;
      entry.dStep = 1.0 / 6;
      entry.nWorkA = 0;
      break;
    case 8:
      entry.dValue = 0;
      entry.dStep = 1.0 / 6;
      entry.nWorkA = 0;
      entry.nWorkB = 0;
      break;
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13:
      entry.dValue = p[1];
      entry.dStep = StepPerFrame(p[1], p[2], p[0]);
      if (def.nKind == 6 || def.nKind == 7) entry.nWorkA = 0;
      // Equal start and end leave nothing to run, so the entry waits instead. With P0 of 10, the
      // count rises by 1/6 per frame until it passes 10, about 60 frames.
      if (p[1] == p[2]) {
        entry.bWaiting = 1;
        entry.dStep = 1.0 / 6;
        entry.dWaitCount = 0;
        entry.nWaitLimit = p[0];
      }
      break;
    // Other kinds keep the entry's default state.
    default:
      break;
  }
}

void PrepareScrEffect(cScrEffectAnime& entry, int n, int direction) {
  PrepareScrEffect(entry, n, direction, Database);
}

void PrepareScrEffects(cVector<cScrEffectAnime>& forward, cVector<cScrEffectAnime>& reverse, cEdDatabase& database) {
  const int count = database.ScrEffectList.Count();
  // Both tables are sized by the forward list.
  forward.assign(static_cast<size_t>(count), cScrEffectAnime());
  reverse.assign(static_cast<size_t>(count), cScrEffectAnime());
  for (int i = 0; i < count; ++i) {
    PrepareScrEffect(forward[i], i, 0, database);
    PrepareScrEffect(reverse[i], i, 1, database);
  }
}

void PrepareScrEffects(cVector<cScrEffectAnime>& forward, cVector<cScrEffectAnime>& reverse) {
  PrepareScrEffects(forward, reverse, Database);
}
