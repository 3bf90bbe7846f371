#pragma once
// The sweep base's entries of the common palette, after the demo's own
// (demo_palette_entries.h), by the index its stages link to.
#include <vector>

#include "data/chara_def.h"
#include "data/command.h"
#include "data/item_def.h"

namespace demo {

enum : int {
  kSweepPlayer = 9,     // the player of the sweep's stages: every key runs something
  kSpecialOwn,          // a special picture of 64-dot cells, with every row of its set
  kSpecialPlain,        // a special picture of 32-dot cells
  kRowsChara,           // a character picture with a graphic sub and every row
  kBlockLook,           // drawn from the block sheet
  kItemLook,            // drawn from the item sheet
  kShotLook,            // drawn from the shot sheet
  kEffectShow,          // plays all sixteen character effects in turn on itself
  kScreenShow,          // plays the thirteen screen effects and the presentation commands
  kMoverA,              // straight to a point, circle, charge, homing
  kMoverB,              // ground turn-back, off-screen avoidance, stop, warps, turns, jumps
  kPatternShooter,      // every firing pattern with every movement type
  kSworder,             // both swords
  kSummoner,            // block, character and item summons
  kFlowKeeper,          // flow operations by ID, arranges and loops
  kStatusKeeper,        // targets, status operations, vanish, take item
  kTriggered,           // a flow for every trigger
  kConditional,         // conditions of every kind, comparison and right side
  kBlockRider,          // a full-cell block character others stand on and are pushed by
  kFragile,             // dies to one shot: its death effect and death flows
  kSweepGoal,           // clears the stage when the player comes near
  kSweepCharaEnd,
  kFirstStartEffect = kSweepCharaEnd,  // four characters, each started with an effect kind
};
// Characters started with effects 1, 6, 11 and 16 at set-up (the sixteen kinds are
// all played by kEffectShow's commands); few, since a copy count swept to its end
// copies every character of the palette a hundred times over.
inline constexpr int kStartEffectCharas = 4;

enum : int {
  kFloorJump = 4, kFloorNoJump, kFloorSpeed, kFloorLeft, kFloorRight, kFatalBlock, kLatchBlock, kOverlayBlock,
  kHiddenBlock, kFrontBlock, kItemBlock, kKeptBlock, kPassBlock, kCharaLookBlock, kSpecialLookBlock, kSweepBlockEnd
};

enum : int {
  kFirstCommandItem = 3,  // one item per item command, 1 to 23
  kItemCommandItems = 23,
  kTakeAgainItem = kFirstCommandItem + kItemCommandItems,
  kNeverTakenItem,
  kWindowItem,
  kSpecialLookItem,
  kSweepItemEnd
};

// A computer character of the sweep's: drawn from the character sheet, acting
// wherever the view is, shots passing through it, its copies a thousand dots apart.
cEdChara SweepChara(const char* name, int graphic, int force);
// An item drawn from the item sheet that runs its commands when taken.
cEdItem SweepItem(const char* name, int graphic, std::vector<cEdCommand> commands);
// The item command of type t (1 to 23): each a small, harmless use.
cEdCommand ItemCommand(int t);

}  // namespace demo
