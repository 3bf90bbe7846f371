#pragma once
#include <cstddef>
#include <cstdint>

#include "app/base/vector.h"
#include "chara/play_objects.h"

class cEdItem;
class cEdShot;
class cItem;

// The most characters a stage holds at once, the player aside: a placement, copy
// or summon beyond them is not made. Each call makes at most 128 copies, but
// their product has no bound of its own (every copy of a summoner summons
// characters copied again), and every character acts, collides and is drawn
// each step.
constexpr size_t kMaxStageCharas = 4096;

// Whether the stage may take one more character into `list`; the first refusal
// of a run is said in the report log.
bool RoomForStageChara(const cStageCharaList& list);

// What a summon command asks of the objects it makes: their lifetime (when the
// switch is on, in tenths of a second), no score for defeating them, and for a
// block summon its mode (0 write, 1 erase, 2 toggle) and whether a block may not
// be written onto the player or onto other characters. The firing code fills it
// from the command's shot definition.
struct cSummonParams {
  int32_t bLifetime = 0;
  int32_t nLifetime = 0;
  int32_t bNoScore = 0;
  int32_t nBlockMode = 0;
  int32_t bRefusePlayer = 0;
  int32_t bRefuseCharas = 0;
};

// The lifetime and block mode that a summon command's shot record gives the
// objects it makes (the lifetime switch and tenths in the range fields); the
// no-score and refusal switches are left off.
cSummonParams SummonParamsOf(const cEdShot& shot);

// A summoned object's lifetime in logic steps: tenths x 6 x N, kept within the
// int range; INT32_MAX (unlimited) when the switch is off.
int32_t SummonLifetime(const cSummonParams& summon);

// A summon of an item at (x, y) dots; the counter grows when it lands inside the
// stage. Summoned items are not tested for blocked places.
void SummonItem(cList<cItem>& list, double x, double y, const cSummonParams& summon, const cEdItem& def,
                int& counter);
