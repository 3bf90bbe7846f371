/*
 * Runs character effect animations from start entries that PrepareCharaEffects builds, one per
 * effect, in a forward table and a reverse table. Start copies an entry from one of the global
 * tables into a running instance, and Step advances it by one tick and reports when it ends.
 * Restart reloads the entry for repeat play or for the back-and-forth mode 2. The global tables
 * must be prepared before Start or Restart reads them.
 */
#include "data/chara_effect_anime.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/chara_effect_kinds.h"
#include "data/database.h"
#include "data/project_globals.h"

// Only progress state is copied. nNo, nPlayMode, bRepeat and bReversed stay as they are, so
// Restart keeps the play settings.
void cCharaEffectAnime::Load(const cCharaEffectAnime& e) {
  pDef = e.pDef;
  nStart = e.nStart;
  nEnd = e.nEnd;
  dValue = e.dValue;
  dStep = e.dStep;
  dWaitCount = e.dWaitCount;
  nTime = e.nTime;
  nWorkA = e.nWorkA;
  nWorkB = e.nWorkB;
}

void cCharaEffectAnime::Start(int n, int playMode, int repeat) {
  // Play mode 1 plays the reverse table.
  cVector<cCharaEffectAnime>& table = playMode == 1 ? CharaEffectTableRev : CharaEffectTable;
  if (n < 0 || n >= table.Count()) {
    // A damaged command: the checked access reports it; nothing runs.
    if (n != 0) table.At(n);
    nNo = 0;
    return;
  }
  Load(table[static_cast<size_t>(n)]);
  bReversed = playMode == 1 ? 1 : 0;
  nNo = static_cast<int16_t>(n);
  nPlayMode = playMode;
  bRepeat = repeat;
}

void cCharaEffectAnime::Restart() {
  // In mode 2 each restart flips the direction, so the two tables alternate.
  if (nPlayMode == 2) bReversed ^= 1;
  cVector<cCharaEffectAnime>& table = bReversed == 1 ? CharaEffectTableRev : CharaEffectTable;
  if (nNo < 0 || nNo >= table.Count()) return;
  Load(table[static_cast<size_t>(nNo)]);
}

// Returns 1 once the run has ended and no restart follows, and 0 otherwise. When start equals end,
// dWaitCount counts toward nTime; otherwise dValue moves toward nEnd from either side.
int cCharaEffectAnime::Step() {
  bool ended;
  if (nStart == nEnd) {
    dWaitCount += dStep;
    ended = !(dWaitCount <= nTime);
  } else if (nStart < nEnd) {
    dValue += dStep;
    ended = !(dValue <= nEnd);
  } else {
    dValue -= dStep;
    ended = !(dValue >= nEnd);
  }
  if (!ended) return 0;
  // In mode 2 the forward half always restarts into the reverse half, and only the end of the
  // reverse half returns 1 unless bRepeat is set.
  if (bRepeat || (nPlayMode == 2 && bReversed == 0)) {
    Restart();
    return 0;
  }
  return 1;
}

void PrepareCharaEffect(cCharaEffectAnime& entry, int n, int direction, cEdDatabase& database) {
  entry.nNo = static_cast<int16_t>(n);
  // def refers to the database entry itself, so the swap below changes the stored parameters of
  // the reverse entry.
  cEdCharaEffect& def = direction == 1 ? database.CharaEffectListRev.At(n) : database.CharaEffectList.At(n);
  entry.pDef = &def;
  const bool blinks = def.nKind == 6 || def.nKind == 14;
  if (direction == 1 && !blinks) std::swap(def.Params[1], def.Params[2]);
  // The start state from the parameters as the drawers read them: held to the
  // editor's limits.
  int32_t p[5];
  for (int slot = 0; slot < 5; ++slot) p[slot] = HeldToLimits(CharaEffectParamDesc(def.nKind, slot), def.Params[slot]);
  entry.nTime = p[0];
  if (blinks) {
    // Blinking kinds count time, not a value.
    entry.nStart = 0;
    entry.nEnd = p[0];
    entry.dValue = 0;
    entry.dStep = 1.0 / 6;
    entry.nWorkA = 0;
    entry.nWorkB = 0;
  } else {
    entry.nStart = p[1];
    entry.nEnd = p[2];
    entry.dValue = p[1];
    // A running time below one tenth (never offered by the editor) counts as one,
    // so that no step is infinite.
    entry.dStep = std::fabs(static_cast<double>(p[2]) - p[1]) / (std::max(p[0], 1) * 6.0);
    if (def.nKind == 4 || def.nKind == 5) entry.nWorkA = 0;
  }
  // A kind whose start equals its end only waits, at one sixth per tick. With nTime 10 it ends
  // after about 61 ticks.
  if (def.nKind != 0 && entry.nStart == entry.nEnd) {
    entry.dStep = 1.0 / 6;
    entry.dWaitCount = 0;
  }
}

void PrepareCharaEffect(cCharaEffectAnime& entry, int n, int direction) {
  PrepareCharaEffect(entry, n, direction, Database);
}

void PrepareCharaEffects(cVector<cCharaEffectAnime>& forward, cVector<cCharaEffectAnime>& reverse,
                         cEdDatabase& database) {
  const int count = database.CharaEffectList.Count();
  // Both tables are sized by the forward list. The reverse entry at each index is read from
  // CharaEffectListRev with a checked access.
  forward.assign(static_cast<size_t>(count), cCharaEffectAnime());
  reverse.assign(static_cast<size_t>(count), cCharaEffectAnime());
  for (int i = 0; i < count; ++i) {
    PrepareCharaEffect(forward[i], i, 0, database);
    PrepareCharaEffect(reverse[i], i, 1, database);
  }
}

void PrepareCharaEffects(cVector<cCharaEffectAnime>& forward, cVector<cCharaEffectAnime>& reverse) {
  PrepareCharaEffects(forward, reverse, Database);
}
