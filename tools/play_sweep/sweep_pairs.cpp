#include "tools/play_sweep/sweep_pairs.h"

#include <algorithm>
#include <deque>

namespace {

// The switches the members' names do not say.
const std::vector<cSwitch>& SwitchTable() {
  static const std::vector<cSwitch> table = {
      {"cEdBmpCharaExc.nCellSize", "cEdBmpCharaExc.bOwnCellSize"},
      {"cEdStage.nAutoScrollSpeedX", "cEdStage.bAutoScrollX"},
      {"cEdStage.nAutoScrollSpeedY", "cEdStage.bAutoScrollY"},
      {"cEdStage.nTimeWarning", "cEdStage.bTimeLimit"},
      {"cEdBlock.nOverlayCell", "cEdBlock.bOverlay"},
      {"cEdItem.nOverlayCell", "cEdItem.bOverlay"},
      {"cEdChara.mark", "cEdChara.bMarkShown"},
      {"cEdMove.nMaxSpeed", "cEdMove.bInertia"},
      {"cEdMove.dReverseFactor", "cEdMove.bInertia"},
      {"cEdShot.nAccelClone", "cEdShot.bAccel"},
      {"cEdShot.nRangeClone", "cEdShot.bRange"},
      {"cEdShot.bKeepAfterRange", "cEdShot.bRange"},
      {"cEdShot.nLifetimeClone", "cEdShot.bLifetime"},
      {"cEdBgLayer.nFillColor", "cEdBgLayer.bFill"},
      // A layer's factor is its scroll speed with automatic scrolling on, its
      // share of the view's scroll with it off (its offsets are only the scroll's
      // state, zeroed at set-up). Only the hall and the tower show a picture
      // layer: elsewhere no layer's scroll is seen.
      {"cEdBgLayer.dFactorX", "cEdBgLayer.bAutoX", 1, true, "s01-1.stg4_752"},
      {"cEdBgLayer.dFactorY", "cEdBgLayer.bAutoY", 1, true, "s01-1.stg4_752"},
      {"cEdBgLayer.dFactorX", "cEdBgLayer.bAutoX", 1, true, "s02-1.stg4_752"},
      {"cEdBgLayer.dFactorY", "cEdBgLayer.bAutoY", 1, true, "s02-1.stg4_752"},
      // Extra lives are counted at a clear.
      {"cEdSystem.nExtraLifeScore", "cEdSystem.bExtraLife", 1, false, "", {ChallengeNextPartPlay}},
      // The start position of a save applies only where stage set-up takes the
      // save as stored: a replay starting over (the game modes clear it before
      // the first set-up of every stage they enter, and the stage-clear command
      // sets it anew before every next part).
      {"cSaveData.nStartX", "cSaveData.bStartPos", 1, false, ".rpl4_752", {ReplayRestartPlay}},
      {"cSaveData.nStartY", "cSaveData.bStartPos", 1, false, ".rpl4_752", {ReplayRestartPlay}},
      {"cSaveData.nStartDir", "cSaveData.bStartPos", 1, false, ".rpl4_752", {ReplayRestartPlay}, true},
      // The stage-clear command's start position for the next part: only a clear
      // into a next part sets a stage up from it.
      {"Values.chara17[6]", "Values.chara17[5]", 1, false, "CommonPalette.cplt4", {ChallengeNextPartPlay}},
      {"Values.chara17[7]", "Values.chara17[5]", 1, false, "CommonPalette.cplt4", {ChallengeNextPartPlay}},
      {"Values.chara17[8]", "Values.chara17[5]", 1, false, "CommonPalette.cplt4", {ChallengeNextPartPlay}, true},
      // The carried status.
      {"cSaveChara.nHp", "cSaveData.bCarry"},
      {"cSaveChara.nSp", "cSaveData.bCarry"},
      {"cSaveChara.nTime", "cSaveData.bCarry"},
      {"cSaveChara.nLives", "cSaveData.bCarry"},
      {"cSaveChara.nMusic", "cSaveData.bCarry"},
      // A key's hold time is tested only when any length is not accepted.
      {"cEdKeyCondition.nMinFrames", "cEdKeyCondition.bAnyLength", 0},
      {"cEdKeyCondition.nMaxFrames", "cEdKeyCondition.bAnyLength", 0},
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
  auto toggleIn = [&](const std::string& toggle) -> std::string {
    if (Has(fileFields, toggle + index)) return toggle + index;
    if (Has(fileFields, toggle)) return toggle;
    return "";
  };
  for (const cSwitch& s : SwitchTable()) {
    if (s.field != bare && s.field != field) continue;
    const std::string toggle = toggleIn(s.toggle);
    const bool here = s.file.empty() || (path.size() >= s.file.size() &&
                                         path.compare(path.size() - s.file.size(), s.file.size(), s.file) == 0);
    if (!here) continue;
    if (toggle.empty()) return nullptr;
    cSwitch found = s;
    found.field = field;
    found.toggle = toggle;
    return &made.emplace_back(found);
  }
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
      // Copies of a multiple spawn: their count and their step.
      {"cEdChara.nCopies", "cEdChara.nSpawnStepX"},
      {"cEdChara.nGiant", "cEdChara.nSpawnBaseX"},
      // An item's size and its offset; a shot's size and its firing offset.
      {"cEdItem.nSize", "cEdItem.nOffsetX"},
      {"cEdShot.nSize", "cEdShot.nOffsetX"},
      // The world map's start cell and its size.
      {"cEdWorldMap.nStartX", "cEdWorldMap.nWidth"},
      {"cEdWorldMap.nStartY", "cEdWorldMap.nHeight"},
      // The window's place and its size.
      {"cWindowData.m_nX", "cWindowData.m_nWidth"},
      {"cWindowData.m_nY", "cWindowData.m_nHeight"},
  };
  return table;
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
