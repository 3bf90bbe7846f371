// The sweep base's two stages, and the whole base written over the demo.
#include <cstdio>
#include <map>

#include "data/data_folders.h"
#include "data/palette.h"
#include "data/project_globals.h"
#include "data/stage.h"
#include "app/base/shell_globals.h"
#include "platform/sjis.h"
#include "tools/make_demo/demo_palette_entries.h"
#include "tools/make_demo/demo_stages.h"
#include "tools/make_demo/demo_world.h"
#include "tools/make_demo/sweep_base.h"
#include "tools/make_demo/sweep_palette.h"

namespace demo {
namespace {

// What a letter of a sweep stage's map places: a block, character or item of the
// common palette (kind 1) or the stage's brick (block kind 2).
struct cPlace {
  enum { kBlock, kChara, kItem } what;
  int link, index;
};

using cLegend = std::map<char, cPlace>;

cLegend CommonLegend() {
  return {
      {'#', {cPlace::kBlock, 1, kFloor}},         {'B', {cPlace::kBlock, 2, 1}},
      {'j', {cPlace::kBlock, 1, kFloorJump}},     {'n', {cPlace::kBlock, 1, kFloorNoJump}},
      {'s', {cPlace::kBlock, 1, kFloorSpeed}},    {'<', {cPlace::kBlock, 1, kFloorLeft}},
      {'>', {cPlace::kBlock, 1, kFloorRight}},    {'x', {cPlace::kBlock, 1, kFatalBlock}},
      {'l', {cPlace::kBlock, 1, kLatchBlock}},    {'o', {cPlace::kBlock, 1, kOverlayBlock}},
      {'u', {cPlace::kBlock, 1, kHiddenBlock}},   {'f', {cPlace::kBlock, 1, kFrontBlock}},
      {'?', {cPlace::kBlock, 1, kItemBlock}},     {'k', {cPlace::kBlock, 1, kKeptBlock}},
      {'p', {cPlace::kBlock, 1, kPassBlock}},     {'y', {cPlace::kBlock, 1, kCharaLookBlock}},
      {'z', {cPlace::kBlock, 1, kSpecialLookBlock}},
      {'P', {cPlace::kChara, 1, kSweepPlayer}},   {'W', {cPlace::kChara, 1, kWalker}},
      {'Y', {cPlace::kChara, 1, kPlayer}},        {'Z', {cPlace::kChara, 1, kShooter}},
      {'X', {cPlace::kChara, 1, kBoss}},          {'I', {cPlace::kChara, 1, kSign}},
      {'J', {cPlace::kChara, 1, kGoal}},
      {'F', {cPlace::kChara, 1, kFlyer}},         {'L', {cPlace::kChara, 1, kPlatform}},
      {'1', {cPlace::kChara, 1, kSpecialOwn}},    {'2', {cPlace::kChara, 1, kSpecialPlain}},
      {'3', {cPlace::kChara, 1, kRowsChara}},     {'4', {cPlace::kChara, 1, kBlockLook}},
      {'5', {cPlace::kChara, 1, kItemLook}},      {'6', {cPlace::kChara, 1, kShotLook}},
      {'E', {cPlace::kChara, 1, kEffectShow}},    {'S', {cPlace::kChara, 1, kScreenShow}},
      {'M', {cPlace::kChara, 1, kMoverA}},        {'N', {cPlace::kChara, 1, kMoverB}},
      {'O', {cPlace::kChara, 1, kPatternShooter}},       {'K', {cPlace::kChara, 1, kSworder}},
      {'U', {cPlace::kChara, 1, kSummoner}},      {'Q', {cPlace::kChara, 1, kFlowKeeper}},
      {'T', {cPlace::kChara, 1, kStatusKeeper}},  {'R', {cPlace::kChara, 1, kTriggered}},
      {'C', {cPlace::kChara, 1, kConditional}},   {'D', {cPlace::kChara, 1, kBlockRider}},
      {'H', {cPlace::kChara, 1, kFragile}},       {'G', {cPlace::kChara, 1, kSweepGoal}},
      {'a', {cPlace::kItem, 1, kTakeAgainItem}},  {'v', {cPlace::kItem, 1, kNeverTakenItem}},
      {'w', {cPlace::kItem, 1, kWindowItem}},     {'q', {cPlace::kItem, 1, kSpecialLookItem}},
      {'c', {cPlace::kItem, 1, kCoin}},           {'h', {cPlace::kItem, 1, kHeart}},
  };
}

// A stage from its map (letters of CommonLegend) and a second map over it whose
// letters 'A' to 'W' place the items of item commands 1 to 23 and 'a' to 'd' the
// characters started with an effect each.
cEdStage BuildSweepStage(const char* name, const std::vector<std::string>& rows, const std::vector<std::string>& itemRows) {
  cEdStage s;
  s.strName = plat::Utf8ToSjis(name);
  s.nWidth = static_cast<int>(rows.front().size());
  s.nHeight = static_cast<int>(rows.size());
  s.nScrollOffsetX = (s.nWidth + 20) * 32 - 640;
  s.nScrollOffsetY = (s.nHeight + 20) * 32 - 640;
  s.PaletteBlocks.resize(1);
  cEdBlock brick;
  brick.strName = plat::Utf8ToSjis("レンガ");
  brick.nGraphic = 2;
  brick.nHitKind = 1;
  s.PaletteBlocks.push_back(brick);
  const cLegend legend = CommonLegend();
  for (int row = 0; row < s.nHeight; ++row) {
    for (int col = 0; col < s.nWidth; ++col) {
      const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
      const auto it = legend.find(c);
      if (it != legend.end()) {
        const cPlace& p = it->second;
        if (p.what == cPlace::kBlock) {
          s.Blocks.push_back(Linked<cEdBlock>(p.link, p.index, col, row));
        } else if (p.what == cPlace::kChara) {
          cEdChara placed = Linked<cEdChara>(p.link, p.index, col, row);
          placed.nCarriedItem = -1;
          s.Charas.push_back(placed);
        } else {
          s.Items.push_back(Linked<cEdItem>(p.link, p.index, col, row));
        }
      }
      if (row < static_cast<int>(itemRows.size())) {
        const char i = itemRows[static_cast<size_t>(row)][static_cast<size_t>(col)];
        if (i >= 'A' && i < 'A' + kItemCommandItems)
          s.Items.push_back(Linked<cEdItem>(1, kFirstCommandItem + (i - 'A'), col, row));
        else if (i >= 'a' && i < 'a' + kStartEffectCharas) {
          cEdChara placed = Linked<cEdChara>(1, kFirstStartEffect + (i - 'a'), col, row);
          placed.nCarriedItem = -1;
          s.Charas.push_back(placed);
        }
      }
    }
  }
  return s;
}

cEdBgLayer SweepLayer(int fill, const char* picture, double fx, double fy, int autoX, int autoY, int shown, int depth) {
  cEdBgLayer l;
  l.bShown = shown;
  l.bFill = fill;
  l.nFillColor = 30;
  l.nDepth = depth;
  l.dFactorX = fx;
  l.dFactorY = fy;
  l.bAutoX = autoX;
  l.bAutoY = autoY;
  l.strPicture = picture;
  return l;
}

// The hall: the player walks through it past every station: the pictures and
// effects on the first screen, and mover A, in sight of the view at the start
// also when the player cannot move (a case that sets a switch in every move of
// the palette stops the player's too); the other movers, shooters and summoners
// on the second screen,
// the flows, statuses, triggers and conditions on the third; an item of every
// item command lies on the way.
cEdStage HallStage() {
  const std::vector<std::string> rows = {
      "B..............................................................B",
      "B..............................................................B",
      "B.................................................x............B",
      "B.......................U.........O............................B",
      "B...4.5.6.M.E...S..............................................B",
      "B.........k...yz...............................F...............B",
      "B..............................................................B",
      "B.........3....................................................B",
      "B...............l.o.....u......................................B",
      "B.....1.2...?...........................Q.....C................B",
      "B.....................................................W........B",
      "B.........a.v.w.q....................................D.........B",
      "B.P.....................N.........K....H....f.Tp.L.R.........G.B",
      "####################jjj###nn##sss###<<###>>#####################",
      "################################################################",
  };
  // Items of the item commands, the start effects in the sky, the other items.
  const std::vector<std::string> items = {
      "................................................................",
      "...a...b...c...d................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "................................................................",
      "....A.C.D.E.F.G.H.I.J.K.L.M.N.O.P.Q.R.S.T.U.V.W...............B.",
  };
  cEdStage s = BuildSweepStage("sweep hall", rows, items);
  // Three logic steps a frame: the hall's many characters play at a third of the
  // default level's cost.
  s.nHitLevel = 3;
  s.nMusic = 1;
  s.bMusicLoop = 1;
  s.bStatusShown = 1;
  s.bTimeLimit = 1;
  s.nTimeLimit = 999;
  s.nTimeWarning = 998;
  s.bLimitLeft = s.bLimitRight = s.bLimitTop = s.bLimitBottom = 1;
  s.nLimitLeft = 0;
  s.nLimitRight = s.nWidth - 1;
  s.nLimitTop = 0;
  s.nLimitBottom = s.nHeight - 1;
  // The fill lies behind the picture, whose cells' edges show it; a fill in front
  // would cover every block and character.
  s.Layers.clear();
  s.Layers.push_back(SweepLayer(1, "", 0.1, 0.1, 0, 0, 1, 0));
  s.Layers.push_back(SweepLayer(0, "bmp\\SweepLayer.bmp", 0.5, 0.25, 0, 0, 1, 0));
  s.Layers.push_back(SweepLayer(0, "bmp\\SweepLayer.bmp", 1.5, 0.5, 1, 1, 0, 2));
  // Characters far out of the view are removed; those that act everywhere stay.
  s.Ranges[cEdStage::kRangeChara] = cEdQuadSet(1, 1, 1, 1, 30, 30, 10, 10);
  s.Ranges[cEdStage::kRangeItem] = cEdQuadSet(1, 1, 0, 0, 40, 40, 0, 0);
  return s;
}

// The tower: the view scrolls to the right by itself inside limits that keep it
// off the stage's first and last columns; its time runs short; every box of the
// player is shown; characters move with the scroll. The demo's player plays it,
// past the demo's other characters.
cEdStage TowerStage() {
  std::vector<std::string> rows(20, "B" + std::string(78, '.') + "B");
  rows[18] = std::string(80, '#');
  rows[19] = std::string(80, '#');
  // The demo's player, signpost, shooter, boss and goal gate: every entry of the
  // palette stands on the hall or here.
  rows[17][3] = 'Y';
  rows[17][6] = 'I';
  rows[17][35] = 'Z';
  rows[16][56] = 'X';
  rows[17][14] = 'W';
  rows[10][20] = 'O';
  rows[17][30] = 'H';  // in the way of the player's shots
  rows[12][40] = 'L';
  rows[11][40] = 'W';  // carried by the lift
  rows[17][50] = 'N';
  rows[8][60] = 'S';
  rows[16][66] = '1';
  rows[17][76] = 'J';
  for (int c = 24; c < 30; ++c) rows[15][static_cast<size_t>(c)] = 'B';
  for (int c = 8; c < 70; c += 6) rows[16][static_cast<size_t>(c)] = 'c';
  cEdStage s = BuildSweepStage("sweep tower", rows, {});
  s.nMusic = 2;
  s.bKeepMusic = 1;
  s.bAutoScrollX = 1;
  s.nAutoScrollSpeedX = 12;
  s.bAutoScrollY = 1;
  s.nAutoScrollSpeedY = 0;
  s.bLimitLeft = s.bLimitRight = s.bLimitTop = s.bLimitBottom = 1;
  s.nLimitLeft = 1;
  s.nLimitRight = 78;
  s.nLimitTop = 2;
  s.nLimitBottom = 19;
  s.bTimeLimit = 1;
  s.nTimeLimit = 15;
  s.nTimeWarning = 14;
  s.bPriorityGroups = 0;
  s.bTakeCarry = 1;
  s.bCarryToNext = 1;
  s.bStartBanner1 = 1;
  s.nHitLevel = 13;
  s.nContactSteps = 2;
  s.bContactActiveOnly = 0;
  s.nPlayerDamageInvincible = 20;
  s.nOtherDamageInvincible = 10;
  s.nShowPlayerBody = 1;
  s.nShowPlayerHit = 2;
  s.nShowPlayerBox2 = 1;
  s.nShowPlayerBox3 = 2;
  s.nColorPlayerBody = 7;
  s.nColorPlayerHit = 3;
  s.nColorPlayerBox2 = 1;
  s.nColorPlayerBox3 = 6;
  s.Layers.clear();
  s.Layers.push_back(SweepLayer(0, "bmp\\SweepLayer.bmp", 0.3, 0.3, 1, 0, 1, 0));
  s.Layers.push_back(SweepLayer(0, plat::Utf8ToSjis("背景その2.bmp").c_str(), 0.7, 0.2, 0, 1, 1, 3));
  s.Ranges[cEdStage::kRangeFullCellChara] = cEdQuadSet(1, 0, 0, 0, 12, 0, 0, 0);
  return s;
}

}  // namespace

bool WriteSweepStages() {
  if (!CommonPalette.Load(PathTable[kPathCommonPalette])) {
    std::fprintf(stderr, "korvane-mkdemo: cannot read the sweep's common palette\n");
    return false;
  }
  const std::string version = std::string("_") + kProgramVersion;
  cEdStage hall = HallStage(), tower = TowerStage();
  // The demo's first stage carries the player's status out and takes it in: the
  // story's clear of it stores the carried status, and its next start puts it back.
  cEdStage first;
  const std::string firstPath = std::string("data\\stg4\\w01-1.stg4") + version;
  if (!first.Load(firstPath.c_str())) return false;
  first.bCarryToNext = first.bTakeCarry = 1;
  // Its HP, SP, time, lives and music among what is carried, and the SP shown.
  cEdSystem system;
  if (!system.Load("data\\System.dat")) return false;
  for (int item : {11, 12, 22, 23, 24}) system.CarryFlags[static_cast<size_t>(item)] = 1;
  system.StatusItems[3].bShow = 1;
  return SaveStage(hall, kSweepHall + version) && SaveStage(tower, kSweepTower + version) &&
         SaveStage(first, firstPath) && system.Save("data\\System.dat");
}

bool WriteSweepBase() { return WriteSweepDatabase() && WriteSweepPalette() && WriteSweepStages(); }

}  // namespace demo
