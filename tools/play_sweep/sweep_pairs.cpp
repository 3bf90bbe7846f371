#include "tools/play_sweep/sweep_pairs.h"

#include <algorithm>
#include <deque>

namespace {

// Where a pair can act. A stage's or the replay's own copy of a palette record
// is written over by the palette's when it is read (the base places every block,
// character and item with all its inheritance flags on), and a save brings back
// only the items it carries, the player's flows among them: a record's pairs act
// in the common palette, and those of a flow's commands also in the story slot.
const std::string kPalette = "CommonPalette.cplt4", kStory = "Story01.dat";
// Only the tower is taller than the screen: elsewhere the view never moves up or
// down. Things pass the top and bottom of the view in the hall and the tower.
const std::string kHall = "s01-1.stg4_752", kTower = "s02-1.stg4_752";

// Fields the names would pair that nothing of the base lets act: swept alone. A
// stage's top scroll limit binds only where the view moves up, and no view of
// the base does (the tower's is held on its bottom limit, the other stages are
// one screen tall).
bool Unpaired(const std::string& field) { return field == "cEdStage.nLimitTop"; }

// The switches the members' names do not say, and the pairs that act only in
// some files.
const std::vector<cSwitch>& SwitchTable() {
  static const std::vector<cSwitch> table = {
      {"cEdBmpCharaExc.nCellSize", "cEdBmpCharaExc.bOwnCellSize"},
      {"cEdStage.nAutoScrollSpeedX", "cEdStage.bAutoScrollX"},
      {"cEdStage.nAutoScrollSpeedY", "cEdStage.bAutoScrollY", 1, false, {kTower}},
      // The bottom limit also holds a flying player: the hall's.
      {"cEdStage.nLimitBottom", "cEdStage.bLimitBottom", 1, false, {kHall, kTower}},
      {"cEdStage.nTimeWarning", "cEdStage.bTimeLimit"},
      // Removal ranges act where something of the play passes them: below the
      // view in the castle too, behind its left edge wherever the walk leaves
      // something behind (the challenge stage's play ends before it does).
      {"cEdQuadSet.nTop", "cEdQuadSet.bTop", 1, false, {kHall, kTower}},
      {"cEdQuadSet.nBottom", "cEdQuadSet.bBottom", 1, false, {kHall, kTower, "w03-1.stg4_752"}},
      {"cEdQuadSet.nLeft", "cEdQuadSet.bLeft", 1, false,
       {kHall, kTower, "w01-1.stg4_752", "w02-1.stg4_752", "w02-2.stg4_752", "w03-1.stg4_752", ".rpl4_752"}},
      // A stage's brick is its own, not the palette's.
      {"cEdBlock.nOverlayCell", "cEdBlock.bOverlay"},
      {"cEdItem.nOverlayCell", "cEdItem.bOverlay", 1, false, {kPalette}},
      {"cEdChara.mark", "cEdChara.bMarkShown", 1, false, {kPalette}},
      {"cEdMove.nMaxSpeed", "cEdMove.bInertia", 1, false, {kPalette, kStory}},
      // Only a push against the speed inertia keeps reverses it: mover A's second
      // inertia move, in the palette.
      {"cEdMove.dReverseFactor", "cEdMove.bInertia", 1, false, {kPalette}},
      {"cEdShot.nAccel", "cEdShot.bAccel", 1, false, {kPalette, kStory}},
      {"cEdShot.nRange", "cEdShot.bRange", 1, false, {kPalette, kStory}},
      {"cEdShot.nLifetime", "cEdShot.bLifetime", 1, false, {kPalette, kStory}},
      {"cEdShot.bKeepAfterRange", "cEdShot.bRange", 1, false, {kPalette, kStory}},
      // Only the palette's pattern shooter fires clones.
      {"cEdShot.nAccelClone", "cEdShot.bAccel", 1, false, {kPalette}},
      {"cEdShot.nRangeClone", "cEdShot.bRange", 1, false, {kPalette}},
      {"cEdShot.nLifetimeClone", "cEdShot.bLifetime", 1, false, {kPalette}},
      {"cEdBgLayer.nFillColor", "cEdBgLayer.bFill"},
      // A layer's factor is its scroll speed with automatic scrolling on, its
      // share of the view's scroll with it off (its offsets are only the scroll's
      // state, zeroed at set-up). Only the hall and the tower show a picture
      // layer: elsewhere no layer's scroll is seen.
      {"cEdBgLayer.dFactorX", "cEdBgLayer.bAutoX", 1, true, {kHall, kTower}},
      {"cEdBgLayer.dFactorY", "cEdBgLayer.bAutoY", 1, true, {kHall, kTower}},
      // Extra lives are counted at a clear.
      {"cEdSystem.nExtraLifeScore", "cEdSystem.bExtraLife", 1, false, {}, {ChallengeNextPartPlay}},
      // The start position of a save applies only where stage set-up takes the
      // save as stored: a replay starting over (the game modes clear it before
      // the first set-up of every stage they enter, and the stage-clear command
      // sets it anew before every next part).
      {"cSaveData.nStartX", "cSaveData.bStartPos", 1, false, {".rpl4_752"}, {ReplayRestartPlay}},
      {"cSaveData.nStartY", "cSaveData.bStartPos", 1, false, {".rpl4_752"}, {ReplayRestartPlay}},
      {"cSaveData.nStartDir", "cSaveData.bStartPos", 1, false, {".rpl4_752"}, {ReplayRestartPlay}, true},
      // The stage-clear command's start position for the next part: only a clear
      // into a next part sets a stage up from it.
      {"Values.chara17[6]", "Values.chara17[5]", 1, false, {kPalette}, {ChallengeNextPartPlay}},
      {"Values.chara17[7]", "Values.chara17[5]", 1, false, {kPalette}, {ChallengeNextPartPlay}},
      {"Values.chara17[8]", "Values.chara17[5]", 1, false, {kPalette}, {ChallengeNextPartPlay}, true},
      // The carried status: only the story slot is continued into a stage that
      // takes what the slot carries (the challenge stage takes nothing, and the
      // replay's save was recorded from a start that carries nothing).
      {"cSaveChara.nHp", "cSaveData.bCarry", 1, false, {kStory}},
      {"cSaveChara.nSp", "cSaveData.bCarry", 1, false, {kStory}},
      {"cSaveChara.nTime", "cSaveData.bCarry", 1, false, {kStory}},
      {"cSaveChara.nLives", "cSaveData.bCarry", 1, false, {kStory}},
      {"cSaveChara.nMusic", "cSaveData.bCarry", 1, false, {kStory}},
      // A key's hold time is tested only when any length is not accepted. Only
      // the sweep player's "down with a shot" has a range of hold times; the
      // demo player's conditions, which the slot carries, accept none at all.
      {"cEdKeyCondition.nMinFrames", "cEdKeyCondition.bAnyLength", 0, false, {kPalette}},
      {"cEdKeyCondition.nMaxFrames", "cEdKeyCondition.bAnyLength", 0, false, {kPalette, kStory}},
  };
  return table;
}

std::string WithoutIndex(const std::string& name) { return name.substr(0, name.find('[')); }
std::string IndexOf(const std::string& name) {
  const size_t at = name.find('[');
  return at == std::string::npos ? std::string() : name.substr(at);
}

bool Has(const std::vector<cSweepField>& fields, const std::string& name) {
  return std::any_of(fields.begin(), fields.end(), [&](const cSweepField& f) { return f.name == name; });
}

}  // namespace

const cSwitch* SwitchOf(const std::string& field, const std::vector<cSweepField>& fileFields) {
  if (fileFields.empty()) return nullptr;
  const std::string& path = fileFields.front().file;
  // Made once per field asked about: a deque keeps the addresses handed out.
  static std::deque<cSwitch> made;
  const std::string bare = WithoutIndex(field), index = IndexOf(field);
  if (Unpaired(bare)) return nullptr;
  auto toggleIn = [&](const std::string& toggle) -> std::string {
    if (Has(fileFields, toggle + index)) return toggle + index;
    if (Has(fileFields, toggle)) return toggle;
    return "";
  };
  bool elsewhere = false;
  for (const cSwitch& s : SwitchTable()) {
    if (s.field != bare && s.field != field) continue;
    const std::string toggle = toggleIn(s.toggle);
    if (!InFiles(path, s.files)) {
      elsewhere = true;
      continue;
    }
    if (toggle.empty()) return nullptr;
    cSwitch found = s;
    found.field = field;
    found.toggle = toggle;
    return &made.emplace_back(found);
  }
  // A pair the table gives to other files only is none here.
  if (elsewhere) return nullptr;
  // "Class.nStem" is switched by "Class.bStem".
  const size_t dot = bare.find('.');
  if (dot == std::string::npos || bare.compare(dot + 1, 1, "n") != 0 || bare.size() < dot + 3) return nullptr;
  const std::string toggle = toggleIn(bare.substr(0, dot + 1) + "b" + bare.substr(dot + 2));
  if (toggle.empty()) return nullptr;
  return &made.emplace_back(cSwitch{field, toggle, 1});
}

const std::vector<cBound>& BoundTable() {
  static const std::vector<cBound> table = {
      // A scroll limit and the stage's outer value; the stage's size and its
      // limits and outer values.
      {"cEdStage.nLimitLeft", "cEdStage.nScrollOffsetX"},
      {"cEdStage.nLimitRight", "cEdStage.nScrollOffsetX"},
      {"cEdStage.nLimitTop", "cEdStage.nScrollOffsetY"},
      {"cEdStage.nLimitBottom", "cEdStage.nScrollOffsetY"},
      {"cEdStage.nWidth", "cEdStage.nLimitRight"},
      {"cEdStage.nHeight", "cEdStage.nLimitBottom"},
      {"cEdStage.nWidth", "cEdStage.nScrollOffsetX"},
      {"cEdStage.nHeight", "cEdStage.nScrollOffsetY"},
      // A removal range's margin and the stage's outer value.
      {"cEdQuadSet.nLeft", "cEdStage.nScrollOffsetX"},
      {"cEdQuadSet.nBottom", "cEdStage.nScrollOffsetY"},
      // A sword frame's picture and its size, its offset and its size.
      {"cEdSwordFrame.nSrcX", "cEdSwordFrame.nWidth"},
      {"cEdSwordFrame.nSrcY", "cEdSwordFrame.nHeight"},
      {"cEdSwordFrame.nOffsetX", "cEdSwordFrame.nWidth"},
      {"cEdSwordFrame.nOffsetY", "cEdSwordFrame.nHeight"},
      // An effect's picture number times its cell width.
      {"cIntPair.nFirst", "cEdEffect.nCellWidth"},
      {"cEdEffect.nCellWidth", "cEdEffect.nCellHeight"},
      // Copies of a multiple spawn: their count and their step; a character's
      // size and where it spawns. Palette records, as the switches above.
      {"cEdChara.nCopies", "cEdChara.nSpawnStepX", {kPalette}},
      {"cEdChara.nGiant", "cEdChara.nSpawnBaseX", {kPalette}},
      // An item's size and its offset; a shot's size and its firing offset.
      {"cEdItem.nSize", "cEdItem.nOffsetX", {kPalette}},
      {"cEdShot.nSize", "cEdShot.nOffsetX", {kPalette, kStory}},
      // The world map's start cell and its size.
      {"cEdWorldMap.nStartX", "cEdWorldMap.nWidth"},
      {"cEdWorldMap.nStartY", "cEdWorldMap.nHeight"},
      // The window's place and size are no pair: they only place the desktop
      // window, which a play judged by its frames and trace never shows.
  };
  return table;
}

bool InFiles(const std::string& path, const std::vector<std::string>& endings) {
  if (endings.empty()) return true;
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) {
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  });
}

std::vector<cPlayScript (*)()> PairPlays() {
  std::vector<cPlayScript (*)()> plays;
  for (const cSwitch& s : SwitchTable())
    for (cPlayScript (*make)() : s.plays)
      if (std::find(plays.begin(), plays.end(), make) == plays.end()) plays.push_back(make);
  return plays;
}

std::vector<cSwitch> SwitchesOf(const std::vector<cSweepField>& fileFields) {
  std::vector<cSwitch> out;
  for (const cSweepField& f : fileFields)
    if (const cSwitch* s = SwitchOf(f.name, fileFields)) out.push_back(*s);
  return out;
}
