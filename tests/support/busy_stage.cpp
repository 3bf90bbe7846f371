/*
 * Builds stage records crowded with enemies for play tests. BusyStageRecord turns the platform map
 * from BusyMap into a stage through cPlayStage, clears every range flag and gives each enemy a
 * walk-then-shoot flow from BusyPatrol, which is built from TimedCommand. StackedStageRecord
 * instead takes the stage's single enemy and stacks it in one cell through copy counts. Both
 * spread enemies over kForces pass values.
 */
#include "tests/support/busy_stage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/chara_def.h"
#include "data/move_def.h"
#include "data/shot_def.h"
#include "tests/support/play_stage.h"

namespace {

constexpr int kRows = 48, kMargin = 10, kForces = 4;

// Four platform bands at rows 44, 33, 22 and 11, with an enemy placed above each platform block,
// bottom band first, until `charas` are placed. For 40 columns that is at most 4 × 32 = 128
// enemies.
std::vector<std::string> BusyMap(int columns, int charas) {
  std::vector<std::string> rows(kRows, std::string(static_cast<size_t>(columns), '.'));
  int placed = 0;
  for (int band = 3; band >= 0; --band) {
    const int row = 11 + band * 11;
    for (int c = 0; c < columns; ++c) {
      // Columns 0, 1, 18 and 19 of every 20 stay open, so platforms are 16 blocks long with
      // 4-block gaps.
      if (c % 20 < 2 || c % 20 >= 18) continue;
      rows[static_cast<size_t>(row)][static_cast<size_t>(c)] = '#';
      if (placed < charas) {
        rows[static_cast<size_t>(row - 1)][static_cast<size_t>(c)] = 'E';
        ++placed;
      }
    }
  }
  // The last row becomes solid floor, and the player stands on it in column 1.
  rows[kRows - 1] = std::string(static_cast<size_t>(columns), '#');
  rows[kRows - 2][1] = 'P';
  return rows;
}

}  // namespace

cEdCommand TimedCommand(int type, int tenths) {
  cEdCommand c;
  c.nType = static_cast<uint8_t>(type);
  c.nTime = static_cast<int16_t>(tenths);
  return c;
}

cEdFlow BusyPatrol(int tenths) {
  cEdCommand walk = TimedCommand(3, tenths);
  NewEdMove(walk.pMove);
  walk.pMove->nSpeed = 20;
  walk.pMove->bMirrorAngle = 0;
  // A time of 0 is given to the shot command, unlike the timed walk before it.
  cEdCommand shot = TimedCommand(11, 0);
  NewEdShot(shot.pShot);
  cEdShot& d = *shot.pShot;
  d.nFormation = 0;
  d.nCount = 1;
  d.nShotDirection = 6;  // up
  d.nSpeed = 20;
  d.bUserFaction = 1;
  d.bPassBlocks = 1;
  d.bLifetime = 1;
  d.nLifetime = 50;
  d.nPower = 1;
  d.nGraphic = 1;
  cEdFlow flow;
  flow.Commands.push_back(walk);
  flow.Commands.push_back(shot);
  return flow;
}

cEdStage BusyStageRecord(int columns, int charas) {
  cPlayStage s(columns, kRows);
  s.Level(15);
  s.Map(BusyMap(columns, charas));
  // The play area reaches the margin of ten blocks around the map.
  s.Settings().nScrollOffsetX = (columns + 2 * kMargin) * 32 - 640;
  s.Settings().nScrollOffsetY = (kRows + 2 * kMargin) * 32 - 640;
  s.Settings().nOtherDamageInvincible = 0;
  cEdStage st = s.Build();
  for (cEdQuadSet& r : st.Ranges) r.bLeft = r.bRight = r.bTop = r.bBottom = 0;
  st.bContactActiveOnly = 0;
  // Walks of five lengths, so that the characters soon fire out of step.
  std::vector<cEdFlow> flows;
  for (int tenths = 2; tenths <= 6; ++tenths) flows.push_back(BusyPatrol(tenths));
  int n = 0;
  for (cEdChara& c : st.Charas) {
    if (c.strName != "enemy") continue;
    // Each run of four enemies shares one walk length and takes pass values 0 to 3. For example,
    // enemies 0 to 3 get the 2-tenth walk and enemies 4 to 7 the 3-tenth one. From enemy 20 on,
    // the lengths repeat.
    c.Flows.assign(1, flows[static_cast<size_t>(n / kForces % 5)]);
    c.nPassValue = static_cast<int8_t>(n++ % kForces);
    c.mhp = 2000000000;
    c.power = 1;
    // One group: those in view wake the rest, so that all of them play.
    c.bGroupLink = 1;
    c.nGroup = 0;
  }
  return st;
}

cEdStage StackedStageRecord(int charas) {
  constexpr int kColumns = 40, kStackRows = 20, kPerPlacement = 128;
  std::vector<std::string> rows(kStackRows, std::string(kColumns, '.'));
  rows[kStackRows - 1] = std::string(kColumns, '#');
  rows[kStackRows - 2][1] = 'P';
  rows[kStackRows - 2][kColumns - 4] = 'E';
  cPlayStage s(kColumns, kStackRows);
  s.Level(15);
  s.Map(rows);
  s.Settings().nScrollOffsetX = (kColumns + 2 * kMargin) * 32 - 640;
  s.Settings().nScrollOffsetY = (kStackRows + 2 * kMargin) * 32 - 640;
  cEdStage st = s.Build();
  for (cEdQuadSet& r : st.Ranges) r.bLeft = r.bRight = r.bTop = r.bBottom = 0;
  st.bContactActiveOnly = 0;
  cEdChara enemy;
  for (const cEdChara& c : st.Charas)
    if (c.strName == "enemy") enemy = c;
  std::erase_if(st.Charas, [](const cEdChara& c) { return c.strName == "enemy"; });
  enemy.mhp = 2000000000;
  enemy.power = 1;
  enemy.nSpawnStepX = enemy.nSpawnStepY = 0;
  // Enemies are placed in groups of up to 128. For example, 300 gives placements with nCopies 127,
  // 127 and 43 and pass values 0, 1 and 2. A `charas` of 0 or less leaves no enemy at all.
  for (int placed = 0, n = 0; placed < charas; placed += kPerPlacement, ++n) {
    cEdChara e = enemy;
    e.nCopies = static_cast<int8_t>(std::min(kPerPlacement, charas - placed) - 1);
    e.nPassValue = static_cast<int8_t>(n % kForces);
    st.Charas.push_back(e);
  }
  return st;
}
