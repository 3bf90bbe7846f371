/*
 * Builds character and item commands as plain values by their type number and a parameter vector
 * through Command, putting each argument into the slot that command type reads. Shot and move
 * commands get a definition attached before the caller's setter edits it. Conditions and flows are
 * filled field by field. AsItem and ChangeFlow move commands into the item set. No builder keeps
 * state; each returns a new value.
 */
#include "tools/make_demo/sweep_commands.h"

#include "data/move_def.h"
#include "data/shot_def.h"

namespace demo {

cEdCommand WithShot(int type, int tenths, const std::function<void(cEdShot&)>& set) {
  cEdCommand c = Command(type, tenths);
  // The definition is attached before `set` runs, so the setter works on what NewEdShot put in
  // pShot.
  NewEdShot(c.pShot);
  set(*c.pShot);
  return c;
}

cEdCommand WithMove(int type, int tenths, const std::function<void(cEdMove&)>& set) {
  cEdCommand c = Command(type, tenths);
  NewEdMove(c.pMove);
  // Distance timing is switched off before `set`, so a setter that wants it can turn it back on
  // without being overwritten.
  c.pMove->bTimeFromDistance = 0;
  set(*c.pMove);
  return c;
}

cEdCommand FlowOperation(int operation, int which, int id) { return Command(16, 0, {operation, which, id}); }

cEdCommand CharaEffect(int effect, int mode, int repeat) { return Command(30, 0, {effect, mode, repeat}); }

cEdCommand ScreenEffectRun(int effect, int mode, int repeat) { return Command(31, 0, {effect, mode, repeat}); }

cEdCommand MessageAt(const std::string& sjisText, int position, int display, int tenths, int hold, int id,
                     int close) {
  // Eighteen slots, all zero but those written below; MessageAt(text, 7, 2, 30, 1) leaves id at
  // its default -1, giving v[10] = 1, v[12] = 0 and v[13] = 0.
  std::vector<int32_t> v(18, 0);
  v[0] = position;
  v[1] = 3;   // screen or stage cell
  v[2] = 2;
  v[3] = 4;   // dots beside it
  v[4] = -4;
  v[5] = 1;   // kept inside the screen
  v[6] = display;
  v[7] = tenths;
  v[8] = hold;
  v[9] = 1;   // variables in the text are expanded
  // A comparison stores 1 or 0: only positions 0 and 7 set this slot.
  v[10] = position == 0 || position == 7;
  // With id -1 (the default) the flag and the ID are both 0; with id 3 they are 1 and 3.
  v[12] = id >= 0;
  v[13] = id >= 0 ? id : 0;
  v[14] = 1;
  v[15] = close;
  v[16] = 1;
  cEdCommand c = Command(19, 0, v);
  c.strText = sjisText;
  return c;
}

cEdCommand Picture(int picture, int position, int display, int tenths, int percent, int hold, int id) {
  std::vector<int32_t> v(15, 0);
  v[0] = picture;
  v[1] = position;
  v[2] = 4;
  v[3] = 3;
  v[4] = 8;
  v[5] = -8;
  v[6] = 1;
  v[7] = percent;
  v[8] = display;
  v[9] = tenths;
  v[10] = hold;
  // The same ID rule as a message's: -1 writes 0 to both slots.
  v[12] = id >= 0;
  v[13] = id >= 0 ? id : 0;
  return Command(32, 0, v);
}

cEdCommand EffectAt(int effect, int position, int x, int y, int percent, int hold) {
  return Command(29, 0, {effect, position, x, y, 3, -3, percent, hold});
}

cEdCommand StatusOp(int left, int scopeOrSubject, int index, int op, int constant, int operandKind) {
  std::vector<int32_t> v(18, 0);
  v[0] = left;
  // A variable (left 1) takes slots 1 and 2, a status slots 3 and 4; the pair not used stays zero.
  if (left == 1) {
    v[1] = scopeOrSubject;
    v[2] = index;
  } else {
    v[3] = scopeOrSubject;
    v[4] = index;
  }
  v[5] = op;
  v[6] = operandKind;
  v[7] = constant;
  v[8] = -3;  // a random operand's range
  v[9] = 7;
  v[12] = 0;  // a status operand: the actor's own
  v[13] = 1;  // its HP
  return Command(22, 0, v);
}

cEdCommand SetTarget(int kind, int force, int everyForce) {
  std::vector<int32_t> v(15, 0);
  v[0] = kind;
  v[1] = force;
  v[2] = everyForce;
  // Kind 2 writes 0 here, every other kind writes 1.
  v[3] = kind == 2 ? 0 : 1;
  v[4] = 1;  // not itself
  v[14] = 1;
  return Command(21, 0, v);
}

cEdCommand StatusOp2(int object, int item, int value) { return Command(23, 0, {object, item, value}); }

cEdCommand Loop(int times, int cover) { return Command(39, 0, {times, cover}); }

cEdCondition Condition(int kind, int compare, int value, int index, int rightSide) {
  cEdCondition c;
  c.nKind = static_cast<int8_t>(kind);
  c.nCompare = static_cast<int8_t>(compare);
  c.nValue = value;
  c.nVarIndex = static_cast<int16_t>(index);
  // The one index argument is written both as the variable index and as the left item.
  c.nLeftItem = static_cast<int8_t>(index);
  c.nRightSide = static_cast<int8_t>(rightSide);
  c.nRandMin = 0;
  c.nRandMax = 10;
  c.nRightItem = 1;
  c.nRightVarIndex = 2;
  return c;
}

cEdFlow IdFlow(int trigger, int id, int group, std::vector<cEdCommand> commands) {
  cEdFlow f = TriggerFlow(trigger, std::move(commands));
  f.nID = static_cast<int8_t>(id);
  f.nGroup = static_cast<int8_t>(group);
  return f;
}

cEdCommand AsItem(cEdCommand chara) {
  chara.nSet = cEdCommand::kItemSet;
  // Character types 17 to 39 become item types 2 to 24; status operation 22 becomes 7.
  chara.nType = static_cast<uint8_t>(chara.nType - 15);
  return chara;
}

cEdCommand ChangeFlow(int mode, int group, std::vector<cEdFlow> flows) {
  cEdCommand c = Command(1, 0, {mode, group});
  c.nSet = cEdCommand::kItemSet;
  // The flows are copied into the command; the vector passed in is left as it was.
  c.Flows.assign(flows.begin(), flows.end());
  return c;
}

}  // namespace demo
