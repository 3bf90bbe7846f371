/*
 * Builds stage records for the play tests from what the builder holds: size, level, gravity, a
 * text map and a block per extra letter. Build lays out a fixed palette, then turns each map cell
 * into a placement of a palette entry, and Write saves that record as a stage file. The free
 * helpers change the characters of an already built stage, or make conditions on common variables.
 */
#include "tests/support/play_stage.h"

#include "data/chara_def.h"

namespace {

// A placement of stage-palette block `index` at (col, row), with link kind 2 and an inherit flag
// of 1 for each of the type's kGroups groups.
template <class T>
T LinkedToStage(int index, int col, int row) {
  T def;
  def.nLinkKind = 2;
  def.nLinkIndex = static_cast<int16_t>(index);
  def.InheritFlags.assign(T::kGroups, 1);
  def.nCol = static_cast<int16_t>(col);
  def.nRow = static_cast<int16_t>(row);
  return def;
}

}  // namespace

cPlayStage::cPlayStage(int columns, int rows) {
  m_Stage.strName = "fixture";
  m_Stage.nWidth = columns;
  m_Stage.nHeight = rows;
}

cPlayStage& cPlayStage::Level(int hitLevel) {
  m_Stage.nHitLevel = hitLevel;
  return *this;
}

cPlayStage& cPlayStage::Gravity(double gravity) {
  m_Stage.dGravity = gravity;
  return *this;
}

cPlayStage& cPlayStage::Map(const std::vector<std::string>& rows) {
  m_Map = rows;
  return *this;
}

cPlayStage& cPlayStage::Kind(char letter, const cEdBlock& block) {
  m_Kinds[letter] = block;
  return *this;
}

cEdStage cPlayStage::Build() const {
  cEdStage s = m_Stage;
  s.PaletteBlocks.clear();
  // Entry 0 stays a default block, so the solid block lands at index 1, which '#' links to; kinds
  // follow from 2 in letter order, as the map iterates: kinds 'a' and 'w' get 2 and 3.
  s.PaletteBlocks.resize(1);
  cEdBlock solid;
  solid.strName = "solid";
  solid.nGraphic = 2;
  solid.nHitKind = 1;
  s.PaletteBlocks.push_back(solid);
  std::map<char, int> kindIndex;
  for (const auto& [letter, block] : m_Kinds) {
    kindIndex[letter] = s.PaletteBlocks.Count();
    s.PaletteBlocks.push_back(block);
  }
  // The player and the enemy of the stage palette.
  s.PaletteCharas.clear();
  // Placed characters are copies of these entries with their own cell; they are not made by
  // LinkedToStage.
  s.PaletteCharas.resize(1);
  cEdChara player;
  player.strName = "player";
  player.nGraphic = 1;
  player.nOperator = 0;
  s.PaletteCharas.push_back(player);
  cEdChara enemy;
  enemy.strName = "enemy";
  enemy.nGraphic = 2;
  enemy.nOperator = 1;
  s.PaletteCharas.push_back(enemy);
  s.PaletteItems.resize(2);
  // Rows past nHeight and columns past nWidth are dropped. A letter that is none of the four fixed
  // ones and has no Kind is skipped, and a Kind given for '#', 'P', 'E' or '.' is never used,
  // because those branches come first.
  for (int row = 0; row < static_cast<int>(m_Map.size()) && row < s.nHeight; ++row) {
    const std::string& line = m_Map[static_cast<size_t>(row)];
    for (int col = 0; col < static_cast<int>(line.size()) && col < s.nWidth; ++col) {
      const char c = line[static_cast<size_t>(col)];
      if (c == '.') continue;
      if (c == '#') {
        s.Blocks.push_back(LinkedToStage<cEdBlock>(1, col, row));
      } else if (c == 'P') {
        cEdChara p = player;
        p.nCarriedItem = -1;
        p.nCol = static_cast<int16_t>(col);
        p.nRow = static_cast<int16_t>(row);
        s.Charas.push_back(p);
      } else if (c == 'E') {
        cEdChara e = enemy;
        e.nCarriedItem = -1;
        e.nCol = static_cast<int16_t>(col);
        e.nRow = static_cast<int16_t>(row);
        s.Charas.push_back(e);
      } else if (kindIndex.count(c)) {
        s.Blocks.push_back(LinkedToStage<cEdBlock>(kindIndex[c], col, row));
      }
    }
  }
  return s;
}

bool cPlayStage::Write(const std::string& gamePath) const {
  cEdStage s = Build();
  return s.Save(gamePath.c_str());
}

// The force is the pass value of the last character with operator 0, or 0 when there is none;
// every character, the player included, then gets link kind 0 and that value.
void PlaceAllInPlayersForce(cEdStage& stage) {
  int force = 0;
  for (const cEdChara& c : stage.Charas)
    if (c.nOperator == 0) force = c.nPassValue;
  for (cEdChara& c : stage.Charas) {
    c.nLinkKind = 0;
    c.nPassValue = static_cast<int8_t>(force);
  }
}

cEdCondition CommonVarIs(int index, int value) {
  cEdCondition c;
  c.nKind = cEdCondition::kCommonVar;
  c.nVarIndex = static_cast<int16_t>(index);
  c.nValue = value;
  return c;
}

// A status condition: the left side is common variable `index` and the right side a random number
// from low to high; `compare` is passed through as it is.
cEdCondition CommonVarAgainstRandom(int index, int compare, int low, int high) {
  cEdCondition c;
  c.nKind = cEdCondition::kStatus;
  c.nLeftSide = 1;   // a variable
  c.nLeftScope = 0;  // common
  c.nVarIndex = static_cast<int16_t>(index);
  c.nRightSide = 1;  // a random number
  c.nRandMin = low;
  c.nRandMax = high;
  c.nCompare = static_cast<int8_t>(compare);
  return c;
}
