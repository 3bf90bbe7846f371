// The play fuzzer's base: the sweep's base with characters, items and entries of
// the kinds the sweep's base never holds, placed on the hall's first screen.
#include "tools/make_demo/fuzz_base.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/base/shell_globals.h"
#include "data/data_folders.h"
#include "data/database.h"
#include "data/database_file.h"
#include "data/move_def.h"
#include "data/palette.h"
#include "data/project_globals.h"
#include "data/shot_def.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "platform/sjis.h"
#include "tools/make_demo/demo.h"
#include "tools/make_demo/demo_palette_entries.h"
#include "tools/make_demo/demo_stages.h"
#include "tools/make_demo/demo_world.h"
#include "tools/make_demo/sweep_base.h"
#include "tools/make_demo/sweep_commands.h"
#include "tools/make_demo/sweep_palette.h"

namespace demo {
namespace {

// The music list's entries the fuzzer adds: an OGG file, a file without an
// extension and one of another kind (none of them is there: each is chosen by
// its name's extension before it is opened).
const char* const kFuzzTunes[] = {"bgm\\FuzzTune.ogg", "bgm\\FuzzTune", "bgm\\FuzzTune.wav"};
constexpr int kFuzzTuneCount = 3;

// The force of the characters the vanish command takes: the summoner's summons.
constexpr int kSummonedForce = 3;
// The force of the one character whose HP another's status operation ends.
constexpr int kVictimForce = 4;

// A harmless command of every character type (1 to 39): the stage clear (17)
// and the game wait (18) are the arranger's last, in a flow of their own.
cEdCommand CommandOfType(int type, int firstTune) {
  switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7:
      return WithMove(type, 2, [type](cEdMove& m) {
        m.nDirection = kRight;
        m.nSpeed = 10;
        m.nAngle = 30;
        m.nDistance = 60;
        m.nHoming = 4;
        m.nMoveMode = type == 2;
        m.nTargetX = 2;
        m.nTargetY = 1;
      });
    case 8: return Command(8, 1);
    case 9: return Turn(type % 2);
    case 10: return Jump(0, 2);
    case 11: case 12:
      return WithShot(type, 0, [type](cEdShot& s) {
        s.nMoveType = static_cast<int8_t>(type == 12 ? kSweepSword : 0);
        s.nGraphic = 3;
        s.nSpeed = 40;
        s.bRange = 1;
        s.nRange = 8;
        s.nPower = 1;
      });
    case 13: case 14: case 15:
      return WithShot(type, 0, [type](cEdShot& s) {
        s.nCount = 1;
        const int index = type == 13 ? int{kBrick} : type == 14 ? int{kWalker} : int{kCoin};
        s.nPaletteIndex = static_cast<int16_t>(index);
        s.nFaction = kSummonedForce;
        s.bRange = 1;
        s.nRange = 10;
        s.nOffsetX = 96;
        s.nOffsetY = -64;
      });
    case 16: return FlowOperation(0, 2, 99);  // the flows of an ID nothing has
    case 19: return MessageAt(plat::Utf8ToSjis("並べ #C300 #S0 #C0 #V1"), 5, 2, 2, 0);
    case 20: return WithMove(20, 0, [](cEdMove& m) { m.nDistance = 1; });
    case 21: return SetTarget(0, 0, 0);
    case 22: return StatusOp(1, 0, 1, 1, 1);
    case 23: return StatusOp2(0, 2, 1);
    case 24: return Command(24, 0, {0, kSummonedForce, 0});  // the summons in view vanish
    case 25: return Command(25, 0, {0, 999});                // an item the palette does not hold
    case 26: return Command(26, 0, {1, 1, 0});
    case 27: return Command(27, 0, {kRowsAnimeSet});
    case 28: return Command(28, 0, {kFirstSweepAnime});
    case 29: return EffectAt(kPlainEffect, 1, 0, 0, 100, 0);
    case 30: return CharaEffect(kFirstCharaEffect, 0, 0);
    case 31: return ScreenEffectRun(kFirstScrEffect, 0, 0);
    case 32: return Picture(kPictureA, 2, 2, 2, 100, 0);
    case 33: return Command(33, 0, {0, 0, 255, 20, 0, 0, 0, 0});
    case 34: return Command(34, 0, {1, 2});
    case 35: return Sound(kSoundCoin);
    case 36: return Command(36, 0, {firstTune, 0});
    case 37: return RunCode("v1 = v1 + 1");
    case 38: return Command(38, 0, {11, 1, 1, 2, 2});
    case 39: return Loop(2, 1);
    default: return Wait(1);
  }
}

// When the arranger clears the hall into the tower, and when the tower's last word
// closes the game: near the end of a play of the fuzzer's length (300 frames).
constexpr int kClearTenths = 20, kLastWordTenths = 20;

// An arrange of parameter 0 of the next command of table type `type`: divided by
// the character's variable 8, which holds 1 (the parameter keeps its value, so
// that a vanish never turns on the player's force).
cEdCommand ArrangeFor(int type) { return Command(38, 0, {type, 0, 4, 2, 8}); }

// A sweep character that flies and takes some hits.
cEdChara FuzzChara(const char* name, int graphic, int force) {
  cEdChara c = SweepChara(name, graphic, force);
  c.mhp = 999;
  c.nFlight = 1;
  return c;
}

// Every command type in turn, each after an arrange of its table type; then,
// once and last, the music list's other file kinds, a game wait and a stage
// clear into the tower by its file's name.
cEdChara Arranger(int firstTune) {
  cEdChara c = FuzzChara("arranger", 5, kPlatformForce);
  c.bFixedFacing = 1;
  std::vector<cEdCommand> run = {RunCode("my.v8 = 1")};
  for (int type = 1; type <= 39; ++type) {
    if (type == 17 || type == 18) continue;
    run.push_back(ArrangeFor(type));
    run.push_back(CommandOfType(type, firstTune));
  }
  run.push_back(Wait(5));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  std::vector<cEdCommand> last = {Wait(kClearTenths)};
  for (int k = 1; k < kFuzzTuneCount; ++k) last.push_back(Command(36, 0, {firstTune + k, 1}));
  last.push_back(ArrangeFor(18));
  last.push_back(Command(18, 0, {1}));
  last.push_back(ArrangeFor(17));
  cEdCommand clear = Command(17, 0, {2, 1, 0, 0, 0, 0, 0, 0, 0});
  clear.strText = kSweepTower;
  last.push_back(clear);
  c.Flows.push_back(TriggerFlow(kAlways, last));
  return c;
}

// Run-code lines that fail each way a line can and play goes on: a bracket left
// open, a call with too few or too many arguments, an object or a word it does
// not know, a target it has not, a status of the system, a division by zero,
// an assignment to a number; once.
cEdChara CodeErrors() {
  cEdChara c = FuzzChara("code errors", 6, kPlatformForce);
  std::vector<cEdCommand> run;
  for (const char* line :
       {"v1 = tg.hp", "v1 = ( 2 + 3", "v1 = rand(1, 2", "v1 = rand(1)", "v1 = rand(1, 2, 3)", "zz.v1 = 2",
        "my.zz = 2", "sys.hp = 1", "v1 = 4 / 0", "v1 = 4 % 0", "3 = 4", "v1 = ) 2", "v1 = 2 3",
        "v1 = pl.hp + tg.nope", "v1 = 99999999999", "v1 = (( 1 + ( 2 ) )", "", "    "})
    run.push_back(RunCode(line));
  run.push_back(StopThisFlow());
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// A line whose operator has no operand closes the game (the checked list's
// report): it speaks last, at the end of the tower's play.
cEdChara LastWord() {
  cEdChara c = FuzzChara("last word", 6, kPlatformForce);
  c.bScrollSync = 1;
  c.Flows.push_back(TriggerFlow(kAlways, {Wait(kLastWordTenths), RunCode("v1 = v1 +")}));
  return c;
}

// The other kinds of the commands on characters: the characters and shots of a
// force vanished whole, the target's HP set to 0 (it dies by a status), an item
// the palette lacks taken, moves that stop on their target in one step (both
// axes, one, the other), a straight move turned around with a fixed facing;
// and a flow without commands.
cEdChara Others() {
  cEdChara c = FuzzChara("others", 7, kEnemyForce);
  c.bFixedFacing = 1;
  c.nInvincible = 0;
  // The victim's HP ended once: afterwards the target would be another.
  c.Flows.push_back(TriggerFlow(kAlways, {SetTarget(2, kVictimForce, 0), StatusOp(0, 1, 1, 0, 0), StopThisFlow()}));
  std::vector<cEdCommand> run = {Command(24, 0, {0, kSummonedForce, 1}), Command(24, 0, {1, kEnemyForce, 1}),
                                 Command(25, 0, {1, 999})};
  for (int axis = 0; axis < 3; ++axis)
    run.push_back(WithMove(2, 3, [axis](cEdMove& m) {
      m.nMoveMode = 1;
      m.nCoordRef = 1;
      m.nTargetX = 1;
      m.nTargetY = 1;
      m.nSpeed = 30000;
      m.bStopAtTarget = 1;
      m.bNoMoveX = axis == 1;
      m.bNoMoveY = axis == 2;
    }));
  run.push_back(Wait(3));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  cEdCommand back = Straight(kRight, 10, 20);
  back.pMove->bReverseWithFacing = 1;
  c.Flows.push_back(TriggerFlow(kAlways, {back}));
  c.Flows.push_back(TriggerFlow(kAlways, {Wait(4), Turn(0), Wait(4), Turn(1)}));
  c.Flows.push_back(TriggerFlow(kAlways, {}));
  return c;
}

// A full-cell block character whose own flow ends its HP.
cEdChara DoomedBlock() {
  cEdChara c = FuzzChara("doomed block", 6, kPlatformForce);
  c.bFullCell = 1;
  c.nInvincible = 0;
  c.mhp = 5;
  c.Flows.push_back(TriggerFlow(kAlways, {Straight(kUp, 10, 5), Wait(10), StatusOp(0, 0, 1, 0, 0)}));
  return c;
}

// The character whose HP the others' status operation ends.
cEdChara Victim() {
  cEdChara c = FuzzChara("victim", 2, kVictimForce);
  c.nInvincible = 0;
  return c;
}

// Every character effect at once, repeating from the start, in its three modes,
// in tints and sizes of their own: within a play of the fuzzer's length each is
// drawn in whatever display mode the input sets (the sweep's base plays them one
// after another, most of them later than that).
cEdChara EffectChara(int kind) {
  cEdChara c = FuzzChara("effect", 1 + kind % 8, kPlatformForce);
  c.nStartEffect = static_cast<int16_t>(kFirstCharaEffect + kind - 1);
  c.nStartEffectParam1 = static_cast<int8_t>(kind % 3);
  c.nStartEffectParam2 = 1;
  c.nFacing = static_cast<int8_t>(kind % 2);
  c.nGiant = static_cast<int8_t>(kind % 4 == 0 ? 2 : 1);
  c.nInvincible = 1;
  c.nInvincibleColor = static_cast<int8_t>(kind % 8);
  return c;
}

// The screen colour laid, taken back and flashed, then the thirteen screen
// effects in quick turn.
cEdChara QuickScreen() {
  cEdChara c = FuzzChara("quick screen", 4, kPlatformForce);
  std::vector<cEdCommand> run = {Command(33, 0, {255, 0, 0, 40, 0, 3, 0, 0}), Wait(4),
                                 Command(33, 0, {0, 0, 0, 0, 1, 3, 0, 0}),   Wait(4),
                                 Command(33, 0, {0, 255, 0, 60, 0, 2, 1, 2}), Wait(6)};
  for (int k = 0; k < kScrEffectEntries; ++k) {
    run.push_back(ScreenEffectRun(kFirstScrEffect + k, k % 3, 0));
    run.push_back(Wait(1));
  }
  run.push_back(ScreenEffectRun(0, 0, 0));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// One that ends its own HP before the stage starts.
cEdChara GoneBeforeStart() {
  cEdChara c = FuzzChara("gone before start", 8, kPlatformForce);
  c.nInvincible = 0;
  c.Flows.push_back(TriggerFlow(kBeforeStart, {StatusOp(0, 0, 1, 0, 0)}));
  return c;
}

// Every item command type after an arrange of its table type (the item's type
// plus 15); a command of no type, one of a type without a handler.
cEdItem ArrangedItem() {
  cEdItem i = SweepItem("arranged", 1, {});
  for (int type = 1; type <= kItemCommandItems; ++type) {
    if (type == 2) continue;  // the stage clear would end the play
    i.Commands.push_back(AsItem(ArrangeFor(type + 15)));
    i.Commands.push_back(ItemCommand(type));
  }
  // Its HP back where the status operation of type 7 set it (5): the walk goes on.
  i.Commands.push_back(AsItem(StatusOp(0, 0, 1, 0, 999999)));
  cEdCommand none = Command(0);
  none.nSet = cEdCommand::kItemSet;
  i.Commands.push_back(none);
  cEdCommand unknown = Command(30);
  unknown.nSet = cEdCommand::kItemSet;
  i.Commands.push_back(unknown);
  return i;
}

// An item whose command takes the item itself: the lists nest until their depth
// ends them.
cEdItem SelfTakingItem(int index) { return SweepItem("self-taking", 2, {AsItem(Command(25, 0, {0, index}))}); }

// The player's flow takes an item that changes its flows: the change waits until
// the player's flows have run.
cEdItem FlowChangingItem() {
  cEdItem i =
      SweepItem("flow change", 1, {ChangeFlow(1, 0, {IdFlow(kAlways, 0, 6, {RunCode("v9 = v9 + 1"), Wait(2)})})});
  i.nTakeMode = 2;  // never taken by touch: only by the player's command
  return i;
}

bool WriteFuzzDatabase(int& firstTune) {
  cEdDatabase& db = Database;
  if (!db.Load()) return false;
  firstTune = db.BgmList.Count();
  for (const char* file : kFuzzTunes) {
    cEdBgm tune;
    tune.strName = "fuzz";
    tune.strFile = file;
    db.BgmList.push_back(tune);
  }
  cEdBmpCharaExc none;
  none.strName = "no file";
  db.BmpCharaExcList.push_back(none);
  const char* const* f = cEdDatabase::kFileNames;
  return SaveList(f[9], db.BgmList) && SaveList(f[2], db.BmpCharaExcList);
}

// Lists longer than the game reads: a carried-item flag past the last item and a
// sixth ranking genre.
bool WriteFuzzSystem() {
  cEdSystem system;
  if (!system.Load("data\\System.dat")) return false;
  system.CarryFlags.push_back(1);
  if (!system.RankSettings.empty()) system.RankSettings[0].Genres.push_back(1);
  return system.Save("data\\System.dat");
}

}  // namespace

bool WriteFuzzBase() {
  int firstTune = 0;
  if (!WriteFuzzDatabase(firstTune) || !WriteFuzzSystem()) {
    std::fprintf(stderr, "korvane-mkdemo: cannot add the fuzzer's entries to the database and System.dat\n");
    return false;
  }
  cEdPalette palette;
  if (!palette.Load(PathTable[kPathCommonPalette])) return false;
  // The sweep player takes the flow-changing item from its own flow, once.
  const int changing = palette.Items.Count();
  palette.Items.push_back(FlowChangingItem());
  const int arranged = palette.Items.Count();
  palette.Items.push_back(ArrangedItem());
  const int selfTaking = palette.Items.Count();
  palette.Items.push_back(SelfTakingItem(selfTaking));
  palette.Charas.At(kSweepPlayer).Flows.push_back(
      TriggerFlow(kAlways, {Wait(20), Command(25, 0, {0, changing}), StopThisFlow()}));
  const int first = palette.Charas.Count();
  for (const cEdChara& c : {Arranger(firstTune), CodeErrors(), Others(), DoomedBlock(), GoneBeforeStart(), Victim()})
    palette.Charas.push_back(c);
  const int lastWord = palette.Charas.Count();
  palette.Charas.push_back(LastWord());
  const int quickScreen = palette.Charas.Count();
  palette.Charas.push_back(QuickScreen());
  const int firstEffect = palette.Charas.Count();
  for (int kind = 1; kind <= kCharaEffectEntries; ++kind) palette.Charas.push_back(EffectChara(kind));
  if (palette.Save(PathTable[kPathCommonPalette]) != 1 || !CommonPalette.Load(PathTable[kPathCommonPalette])) {
    std::fprintf(stderr, "korvane-mkdemo: cannot write the fuzzer's common palette\n");
    return false;
  }

  // On the hall's first screen, above the player's walk; the items on its way.
  const std::string hallPath = std::string(kSweepHall) + "_" + kProgramVersion;
  cEdStage hall;
  if (!hall.Load(hallPath.c_str())) return false;
  auto place = [&hall](int index, int col, int row) {
    cEdChara placed = Linked<cEdChara>(1, index, col, row);
    placed.nCarriedItem = -1;
    hall.Charas.push_back(placed);
  };
  const int cells[][2] = {{3, 2}, {7, 2}, {11, 2}, {14, 10}, {17, 6}, {9, 1}};
  for (int k = 0; k < 6; ++k) place(first + k, cells[k][0], cells[k][1]);
  place(quickScreen, 18, 2);
  // The effects in two rows of eight, every other cell.
  const int effectCols[2][8] = {{1, 3, 5, 7, 9, 11, 13, 15}, {1, 3, 5, 7, 9, 11, 16, 18}};
  for (int k = 0; k < kCharaEffectEntries; ++k) place(firstEffect + k, effectCols[k / 8][k % 8], k < 8 ? 6 : 10);
  hall.Items.push_back(Linked<cEdItem>(1, arranged, 5, 12));
  hall.Items.push_back(Linked<cEdItem>(1, selfTaking, 9, 12));
  // The arranger's clear passes by itself, without its banner: the tower it names
  // is set up within a play of the fuzzer's length.
  hall.bSkipTally = 1;
  hall.bClearBanner = 0;
  // The last word on the tower's first screen, moving with its scroll.
  const std::string towerPath = std::string(kSweepTower) + "_" + kProgramVersion;
  cEdStage tower;
  if (!tower.Load(towerPath.c_str())) return false;
  cEdChara word = Linked<cEdChara>(1, lastWord, 10, 4);
  word.nCarriedItem = -1;
  tower.Charas.push_back(word);
  return SaveStage(hall, hallPath) && SaveStage(tower, towerPath);
}

}  // namespace demo
