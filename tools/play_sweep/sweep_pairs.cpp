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
      {"cEdBgLayer.dOffsetX", "cEdBgLayer.bAutoX"},
      {"cEdBgLayer.dOffsetY", "cEdBgLayer.bAutoY"},
      {"cEdSystem.nExtraLifeScore", "cEdSystem.bExtraLife"},
      // The start position and the carried status of a save.
      {"cSaveData.nStartX", "cSaveData.bStartPos"},
      {"cSaveData.nStartY", "cSaveData.bStartPos"},
      {"cSaveData.nStartDir", "cSaveData.bStartPos"},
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
  // Made once per field asked about: a deque keeps the addresses handed out.
  static std::deque<cSwitch> made;
  const std::string bare = WithoutIndex(field), index = IndexOf(field);
  auto toggleIn = [&](const std::string& toggle) -> std::string {
    if (Has(fileFields, toggle + index)) return toggle + index;
    if (Has(fileFields, toggle)) return toggle;
    return "";
  };
  for (const cSwitch& s : SwitchTable()) {
    if (s.field != bare) continue;
    const std::string toggle = toggleIn(s.toggle);
    if (toggle.empty()) return nullptr;
    return &made.emplace_back(cSwitch{field, toggle, s.on});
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

std::vector<cSwitch> SwitchesOf(const std::vector<cSweepField>& fileFields) {
  std::vector<cSwitch> out;
  for (const cSweepField& f : fileFields)
    if (const cSwitch* s = SwitchOf(f.name, fileFields)) out.push_back(*s);
  return out;
}
