// What play does with the save data: best results and their total, the retry
// checkpoint, the status carried between stages, new play-throughs and the
// ranking genre.
#include <algorithm>
#include <atomic>

#include "app/base/int_range.h"
#include "app/base/report_log.h"
#include "app/base/shell_globals.h"

#include "data/project_globals.h"
#include "data/save_data.h"

namespace {

// Stored and loaded atomically, so a reader installed on one thread is seen whole by another.
std::atomic<PlayCategoryReader> gPlayCategory{nullptr};

// The save data's reader takes as many carried players; the game has one.
constexpr int kMaxCarriedPlayers = 1 << 10;

// The carry-over items of the game-wide settings.
enum eCarry {
  // The order is the index into both SystemData.CarryFlags and the save's CarryFlags.
  // kCarryGraphic is 0 and kCarryMusic is 24, 25 items in all, as many as kCarryItems.
  kCarryGraphic = 0, kCarryAnimeSet, kCarryZ, kCarryTransparent, kCarryEffect, kCarryFixedFacing, kCarryFlight,
  kCarryInvincible, kCarryGiant, kCarryScrollSync, kCarrySight, kCarryHp, kCarrySp, kCarryMhp, kCarryMsp,
  kCarryBoxKind, kCarryPower, kCarryImp, kCarryDef, kCarryImpd, kCarryStop, kCarryFlows, kCarryTime, kCarryLives,
  kCarryMusic
};

// Whether the game-wide carry-over switch of item k is on.
bool CarryOn(int k) { return k < SystemData.CarryFlags.Count() && SystemData.CarryFlags[static_cast<size_t>(k)] != 0; }

// A total counted in 64 bits, held at the ends of the int that stores it: results
// come from the player's files and may be any int.
int32_t HeldTotal(int64_t total) { return ClampTo<int32_t>(total); }

// The stage name of a world-map entry's stage file: its extension removed, cut at
// its last "-1" part suffix, ending in a dot (as SetFileName makes it).
std::string WorldStageName(const std::string& file) {
  // The extension is removed first, then the last "-1": "forest-1.stg" becomes "forest-1", then
  // "forest", and is returned as "forest.".
  std::string name = file;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  for (size_t k = name.size(); k-- > 1;) {
    if (name[k - 1] == '-' && name[k] == '1') {
      name.resize(k - 1);
      break;
    }
  }
  return name + '.';
}

}  // namespace

void SetPlayCategoryReader(PlayCategoryReader reader) { gPlayCategory.store(reader); }

// Without a reader the category is 0, the story.
int CurrentPlayCategory() {
  PlayCategoryReader reader = gPlayCategory.load();
  return reader ? reader() : 0;
}

// An exact, case-sensitive comparison, returned as 1 or 0.
int IsSameText(const std::string& a, const std::string& b) { return a == b ? 1 : 0; }

// Only entries whose nPassage is 0 count. The first entry whose file reduces to the given stage
// name answers 1.
int cEdWorldMap::HasStage(const std::string& name) const {
  for (const cEdWorldEvent& event : Events)
    for (const cEdWorldStage& entry : event.Stages)
      if (entry.nPassage == 0 && IsSameText(WorldStageName(entry.strFile), name)) return 1;
  return 0;
}

// Only a higher result is kept: with 120 stored, 150 raises nTotal by 30 while 100 changes
// nothing. A first result adds its whole value, which may be negative. The sum is made in 64 bits
// and held to the int's range.
void cSaveData::AddStageResult(const std::string& name, int value) {
  for (cStageResult& r : StageResults) {
    if (r.strName != name) continue;
    if (r.nValue < value) {
      nTotal = HeldTotal(int64_t{nTotal} + value - r.nValue);
      r.nValue = value;
    }
    return;
  }
  cStageResult r;
  r.strName = name;
  r.nValue = value;
  StageResults.push_back(r);
  nTotal = HeldTotal(int64_t{nTotal} + value);
}

// Negative numbers and numbers at or past the list's length give null.
int32_t* cSaveData::StageFlag(int stageNo) {
  return stageNo >= 0 && stageNo < Flags.Count() ? &Flags[static_cast<size_t>(stageNo)] : nullptr;
}

int32_t* cSaveData::StageFlagReported(int stageNo) {
  int32_t* flag = StageFlag(stageNo);
  if (!flag) ReportLog("story stage %d has no stage flag (%d flags)", stageNo, Flags.Count());
  return flag;
}

int cSaveData::FindStageResult(const std::string& name) const {
  for (const cStageResult& r : StageResults)
    if (r.strName == name) return r.nValue;
  return 0;
}

// Recomputed from scratch. Results of stages no longer on the world map stay stored but drop out
// of the total.
void cSaveData::SumWorldMapResults() {
  int64_t total = 0;
  for (const cStageResult& r : StageResults)
    if (WorldMap.HasStage(r.strName)) total += r.nValue;
  nTotal = HeldTotal(total);
}

// The counter stops at the largest int. Every flag is zeroed: a list longer than kStageFlags keeps
// its length and a shorter one grows to it. The cursor and its previous cell go to the start cell.
void cSaveData::StartNewRound() {
  if (nRound < INT32_MAX) ++nRound;
  Flags.assign(static_cast<size_t>(std::max(Flags.Count(), kStageFlags)), 0);
  PutOnMapCell(WorldMap.nStartX, WorldMap.nStartY);
}

void cSaveData::ClearStageCounters() {
  nScore = 0;
  nResultTime = nResultPlayTime = nResultHp = nResultSp = 0;
}

// Only the first min(list length, kRankGenres) genres can be enabled. A category index outside the
// settings, or a category with no enabled genre, leaves the genre as it is.
void cSaveData::SelectRankGenre(int category, int steps) {
  if (category < 0 || category >= SystemData.RankSettings.Count()) return;
  const cVector<uint8_t>& genres = SystemData.RankSettings[static_cast<size_t>(category)].Genres;
  const int n = std::min(genres.Count(), static_cast<int>(cEdStage::kRankGenres));
  auto enabled = [&](int g) { return g >= 0 && g < n && genres[static_cast<size_t>(g)] != 0; };
  bool any = false;
  for (int g = 0; g < n; ++g) any = any || enabled(g);
  if (!any) return;
  const int kGenres = cEdStage::kRankGenres;
  // Wraps both ways over all genres: with 5 genres, stepping back from 0 gives ((-1 % 5) + 5) % 5
  // = 4.
  auto next = [&](int g, int d) { return ((g + d) % kGenres + kGenres) % kGenres; };
  // An out-of-range genre starts from 0, so the loops below index inside the list. They end
  // because at least one genre is enabled.
  if (nRankGenre < 0 || nRankGenre >= kGenres) nRankGenre = 0;
  if (steps == 0) {
    while (!enabled(nRankGenre)) nRankGenre = next(nRankGenre, 1);
    return;
  }
  const int d = steps > 0 ? 1 : -1;
  // Every enabled genre is met once per turn: a long way round ends where a short
  // one does.
  int enabledCount = 0;
  for (int g = 0; g < n; ++g) enabledCount += enabled(g) ? 1 : 0;
  int64_t moves = steps > 0 ? int64_t{steps} : -int64_t{steps};
  // A whole number of turns keeps one full turn rather than zero. With 2 enabled genres, 7 steps
  // become (6 % 2) + 1 = 1 move, and 4 steps become 2, ending where they started. Steps are
  // widened to 64 bits so that the lowest int negates without overflow.
  if (moves > enabledCount) moves = (moves - 1) % enabledCount + 1;
  for (int64_t i = 0; i < moves; ++i) {
    nRankGenre = next(nRankGenre, d);
    while (!enabled(nRankGenre)) nRankGenre = next(nRankGenre, d);
  }
}

void cSaveData::SaveCheckpoint() {
  CheckVars = CommonVars;
  nCheckLives = nLives;
  nCheckScore = nScore;
}

// With full 0, the startup stage follows bTestCheckpoint; otherwise the play category's own switch
// decides.
void cSaveData::RestoreCheckpoint(int full) {
  bool vars = true;
  if (!full) {
    if (bStartupStage) {
      vars = SystemData.bTestCheckpoint != 0;
    } else {
      switch (CurrentPlayCategory()) {
        case cEdSystem::kStory: vars = SystemData.bStoryCheckpoint != 0; break;
        case cEdSystem::kChallenge: vars = SystemData.bChallengeCheckpoint != 0; break;
        case cEdSystem::kStageFile: vars = SystemData.bFileCheckpoint != 0; break;
        default: vars = true; break;  // a replay puts everything back
      }
    }
  }
  // A checkpoint never kept (an empty copy) leaves the variables as they are
  // rather than emptying a list that flows index by number.
  if (vars && !CheckVars.empty()) CommonVars = CheckVars;
  // The score is put back in both cases; the lives only on a full restore.
  nScore = nCheckScore;
  if (full) nLives = nCheckLives;
}

// The player index is capped at 1 << 10, the same count kMaxCarried gives the list reader. Only
// items whose game-wide switch is on are copied and flagged. Other items keep their earlier flag,
// and bCarry is set even when no switch is on.
void cSaveData::StoreCarriedStatus(int p, const cEdChara& def, int hp, int sp, int effect, int effectParam1,
                                   int effectParam2, int time, int lives, int music) {
  if (p < 0 || p >= kMaxCarriedPlayers) return;
  if (CarriedCharas.Count() <= p) CarriedCharas.resize(static_cast<size_t>(p) + 1);
  if (CarryFlags.Count() < kCarryItems) CarryFlags.resize(kCarryItems, 0);
  bCarry = 1;
  cSaveChara& to = CarriedCharas[static_cast<size_t>(p)];
  cEdChara& c = to.Chara;
  for (int k = 0; k < kCarryItems; ++k) {
    if (!CarryOn(k)) continue;
    switch (k) {
      case kCarryGraphic:
        c.nGraphic = def.nGraphic;
        c.nGraphicKind = def.nGraphicKind;
        c.nGraphicSub = def.nGraphicSub;
        break;
      case kCarryAnimeSet: c.nAnimeSet = def.nAnimeSet; break;
      case kCarryZ: c.z = def.z; break;
      case kCarryTransparent: c.bTransparent = def.bTransparent; break;
      case kCarryEffect:
        // The effect comes from the arguments, narrowed by static_cast to the fields' widths. HP,
        // SP, time, lives and music go to the carried record's own values rather than to the
        // definition.
        c.nStartEffect = static_cast<int16_t>(effect);
        c.nStartEffectParam1 = static_cast<int8_t>(effectParam1);
        c.nStartEffectParam2 = static_cast<int8_t>(effectParam2);
        break;
      case kCarryFixedFacing: c.bFixedFacing = def.bFixedFacing; break;
      case kCarryFlight: c.nFlight = def.nFlight; break;
      case kCarryInvincible: c.nInvincible = def.nInvincible; break;
      case kCarryGiant: c.nGiant = def.nGiant; break;
      case kCarryScrollSync: c.bScrollSync = def.bScrollSync; break;
      case kCarrySight:
        c.nSightShape = def.nSightShape;
        c.sight = def.sight;
        break;
      case kCarryHp: to.nHp = hp; break;
      case kCarrySp: to.nSp = sp; break;
      case kCarryMhp: c.mhp = def.mhp; break;
      case kCarryMsp: c.msp = def.msp; break;
      case kCarryBoxKind: c.nBoxKind = def.nBoxKind; break;
      case kCarryPower: c.power = def.power; break;
      case kCarryImp: c.imp = def.imp; break;
      case kCarryDef: c.def = def.def; break;
      case kCarryImpd: c.impd = def.impd; break;
      case kCarryStop: c.stop = def.stop; break;
      case kCarryFlows: c.Flows = def.Flows; break;
      case kCarryTime: to.nTime = time; break;
      case kCarryLives: to.nLives = lives; break;
      case kCarryMusic: to.nMusic = music; break;
      default: break;
    }
    CarryFlags[static_cast<size_t>(k)] = 1;
  }
}

// An item is applied only when its switch is on now and its flag says it was stored. A CarryFlags
// list shorter than kCarryItems ends the loop early. Lives go to this record's nLives, while time
// and music go to the stage.
void cSaveData::ApplyCarriedStatus(int p, cEdChara& def, cEdStage& stage) {
  if (!bCarry || p < 0 || p >= CarriedCharas.Count()) return;
  const cSaveChara& from = CarriedCharas[static_cast<size_t>(p)];
  const cEdChara& c = from.Chara;
  for (int k = 0; k < kCarryItems && k < CarryFlags.Count(); ++k) {
    if (!CarryOn(k) || !CarryFlags[static_cast<size_t>(k)]) continue;
    switch (k) {
      case kCarryGraphic:
        // A stored graphic of 0 becomes 1.
        def.nGraphic = c.nGraphic != 0 ? c.nGraphic : 1;
        def.nGraphicKind = c.nGraphicKind;
        def.nGraphicSub = c.nGraphicSub;
        break;
      case kCarryAnimeSet: def.nAnimeSet = c.nAnimeSet; break;
      case kCarryZ: def.z = c.z; break;
      case kCarryTransparent: def.bTransparent = c.bTransparent; break;
      case kCarryEffect:
        def.nStartEffect = c.nStartEffect;
        def.nStartEffectParam1 = c.nStartEffectParam1;
        def.nStartEffectParam2 = c.nStartEffectParam2;
        break;
      case kCarryFixedFacing: def.bFixedFacing = c.bFixedFacing; break;
      case kCarryFlight: def.nFlight = c.nFlight; break;
      case kCarryInvincible: def.nInvincible = c.nInvincible; break;
      case kCarryGiant: def.nGiant = c.nGiant; break;
      case kCarryScrollSync: def.bScrollSync = c.bScrollSync; break;
      case kCarrySight:
        def.nSightShape = c.nSightShape;
        def.sight = c.sight;
        break;
      case kCarryMhp: def.mhp = c.mhp; break;
      case kCarryMsp: def.msp = c.msp; break;
      case kCarryBoxKind: def.nBoxKind = c.nBoxKind; break;
      case kCarryPower: def.power = c.power; break;
      case kCarryImp: def.imp = c.imp; break;
      case kCarryDef: def.def = c.def; break;
      case kCarryImpd: def.impd = c.impd; break;
      case kCarryStop: def.stop = c.stop; break;
      case kCarryFlows: def.Flows = c.Flows; break;
      case kCarryTime: stage.nTimeLimit = from.nTime; break;
      case kCarryLives: nLives = from.nLives; break;
      case kCarryMusic: stage.nMusic = from.nMusic; break;
      default: break;  // HP and SP go to the player through GetCarriedHpSp
    }
  }
}

// Uses the same conditions as ApplyCarriedStatus: bCarry set, a stored player, the switch on and
// the item's flag set.
void cSaveData::GetCarriedHpSp(int p, int& hp, int& sp) const {
  if (!bCarry || p < 0 || p >= CarriedCharas.Count()) return;
  const cSaveChara& from = CarriedCharas[static_cast<size_t>(p)];
  auto carried = [&](int k) { return CarryOn(k) && k < CarryFlags.Count() && CarryFlags[static_cast<size_t>(k)]; };
  if (carried(kCarryHp)) hp = from.nHp;
  if (carried(kCarrySp)) sp = from.nSp;
}

// Index i of MissDropFlags names carry item i, and only indexes that both lists hold are looked
// at. A cleared flag makes ApplyCarriedStatus and GetCarriedHpSp skip that item.
void cSaveData::ClearCarryFlags() {
  const int n = std::min(CarryFlags.Count(), SystemData.MissDropFlags.Count());
  for (int i = 0; i < n; ++i)
    if (SystemData.MissDropFlags[static_cast<size_t>(i)]) CarryFlags[static_cast<size_t>(i)] = 0;
}
