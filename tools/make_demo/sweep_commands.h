#pragma once
// Builders of the commands and flows the sweep base's characters and items run,
// beyond the demo's own (demo_flows.h): each command type by its parameters.
#include <functional>
#include <string>
#include <vector>

#include "data/command.h"
#include "data/condition.h"
#include "data/flow.h"
#include "tools/make_demo/demo_flows.h"

namespace demo {

// A command carrying a shot definition (shot, sword, the three summons), set up
// by `set` from the defaults.
cEdCommand WithShot(int type, int tenths, const std::function<void(cEdShot&)>& set);
// A movement command carrying a movement definition set up by `set`.
cEdCommand WithMove(int type, int tenths, const std::function<void(cEdMove&)>& set);

// The flow-operation command: operation 0 start .. 5 stop for good, on this flow
// (0), every other flow (1) or the flows of an ID (2).
cEdCommand FlowOperation(int operation, int which, int id);
// A character effect or screen effect of the database, played `mode` (0 once,
// 1 reversed, 2 there and back), repeating or not.
cEdCommand CharaEffect(int effect, int mode, int repeat);
cEdCommand ScreenEffectRun(int effect, int mode, int repeat);
// A message window: position 0..8, display kind (0 until a key, 1 until the
// stage ends, 2 for `tenths`), held play or not, an ID (or none) and closing it.
cEdCommand MessageAt(const std::string& sjisText, int position, int display, int tenths, int hold, int id = -1,
                     int close = 0);
// A picture of the database: position 0..4, display kind as a message's, its
// scale in percent, held play or not, an ID (or none).
cEdCommand Picture(int picture, int position, int display, int tenths, int percent, int hold, int id = -1);
// An effect of the database at position 0..4 (screen centre, the character, the
// player, screen or stage coordinates), scaled in percent, holding play or not.
cEdCommand EffectAt(int effect, int position, int x, int y, int percent, int hold);
// A status operation: `left` a status (0) of the subject (0 self, 1 target, 2 the
// system values) or a variable (1) of a scope; operator `op` with a constant.
cEdCommand StatusOp(int left, int scopeOrSubject, int index, int op, int constant, int operandKind = 0);
// Sets the target: 0 the player, 1 itself, 2 the nearest character of a force,
// 3 the first of a force by ID.
cEdCommand SetTarget(int kind, int force, int everyForce);
// The second status operation: object (0 self, 1 target, 2 the stage), item, value.
cEdCommand StatusOp2(int object, int item, int value);
// Repeats the next `cover` commands `times` times.
cEdCommand Loop(int times, int cover);
// A condition of a kind on a variable or a status, compared with a constant.
cEdCondition Condition(int kind, int compare, int value, int index = 0, int rightSide = 0);
// A flow of a trigger with an ID and a group.
cEdFlow IdFlow(int trigger, int id, int group, std::vector<cEdCommand> commands);
// An item command: the character command of type `charaType` (17 to 39) as item
// type charaType - 15, or item type 1 (change flow) with its flows.
cEdCommand AsItem(cEdCommand chara);
cEdCommand ChangeFlow(int mode, int group, std::vector<cEdFlow> flows);

}  // namespace demo
