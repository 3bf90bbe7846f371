#pragma once
#include <cstdint>

#include "chara/chara.h"
#include "chara/item.h"
#include "chara/play_objects.h"

// A character placed in or summoned into the stage; it lives in StageChara and
// carries one item (a whole item, built and destroyed with it).
class cStageChara : public cChara {
 public:
  cStageChara() = default;

  void ScaleHitBoxes(int scale) override;
  void UpdateHitBoxX() override;
  void UpdateHitBoxY() override;
  void Assign(const cChara& source) override;
  cItem* GetCarriedItem() override { return &m_Item; }

  // Set-up from a definition: body, boxes, scale, carried item (a copy of `item`
  // or none), activity mode, animation and flow states. The position is only kept
  // as the placement position; the caller places the character.
  void Setup(int identity, const cEdChara& def, const cItem* item, double x, double y, int16_t clone);
  // Puts it into a cell of the stage (column and row without the margin).
  int PlaceAtBlock(int column, int row);
  int LimitX() override;
  int LimitY() override;
  // The range test of the activity pass: raises its activation group's flag.
  bool CheckRange(cVector<uint8_t>& groupFlags);
  // Whether it acts in this step.
  bool CheckActivation(const cVector<uint8_t>& groupFlags);
  int MoveX() override;
  int MoveY() override;
  int RunFlows(int dying) override;
  void StepJump(cJumpRun& run) override;

  // The flags of the activity pass and the step, next to the flow states (the
  // last member of the base) and before the carried item, which is large: the
  // walks over every character read one line for them.
  int32_t m_bInRange = 0;
  int32_t m_bActivated = 0;
  int32_t m_bIgnoreX = 0, m_bIgnoreY = 0;
  int32_t m_bAppeared = 0;
  // Removed by the play step while a list was walked: unlinked at once (see
  // RemoveStageChara) and erased at the step's next removal point
  // (cStageScene::SweepRemoved). Rules ask InPlay, not this.
  bool Removed() const { return m_bRemoved != 0; }
  void MarkRemoved();

  // --- Drawing ---
  // Its death effect ended while drawing: no longer drawn, removed at the next
  // sweep (SweepEndedStageChara), so that no list walk loses its place.
  bool DeathEnded() const { return m_bDeathEnded != 0; }
  void MarkDeathEnded();
  void DrawCarriedItemIcon(DDSURFACEDATA* target);

 private:
  // Set only through the marks, which tell the sweeps that there is work.
  int32_t m_bRemoved = 0;
  int32_t m_bDeathEnded = 0;

 public:
  int32_t m_nItemIcon = 0;
  cItem m_Item;
};

// Whether a character still takes part in play. The player always does; a stage
// character stops when it is marked removed or its death effect ends, though the
// lists (the character list, its force's list, the block characters') keep it
// until the next sweep erases it. Every rule that walks characters passes by one
// out of play, so that none counts what the sweep is about to erase.
inline bool InPlay(const cChara& c) {
  if (c.IsPlayer()) return true;
  const auto& s = static_cast<const cStageChara&>(c);
  return !s.Removed() && !s.DeathEnded();
}

// Whether a stage character may have been marked removed or death-ended since
// ForgetStageCharaMarks: a sweep that finds this false has nothing to erase.
bool StageCharaMarked();
// After a sweep that erased every marked character.
void ForgetStageCharaMarks();

// Removes the stage characters whose death effect ended in drawing.
void SweepEndedStageChara();

// Removes a stage character: those aiming at it get a null target, shots aiming at
// it too, it leaves its target's list and its force's list, and it is destroyed.
// The position after it.
// Inside a logic step the links are cleared at once and the character is marked
// (m_bRemoved); the step's next removal point erases it from the lists.
cStageCharaList::iterator RemoveStageChara(cStageCharaList::iterator position);
// The erasure itself, at once.
cStageCharaList::iterator EraseStageChara(cStageCharaList::iterator position);
