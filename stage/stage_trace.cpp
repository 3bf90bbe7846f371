// The per-frame lines of the play trace in stage play: the phase line with the
// player, the counts, score, lives and time, and (detail) every character and shot.
#include "app/base/play_trace.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/stage_scene.h"

namespace {

// Returns "null" when there is no player, so the phase line always holds a p1 value. Otherwise it
// writes the first player's position, speed, HP and SP, with the dead flag as 1 or 0.
std::string PlayerFields() {
  if (Player.empty()) return "null";
  const cPlayer& p = Player.front();
  return "{\"x\":" + TraceNumber(p.m_dX) + ",\"y\":" + TraceNumber(p.m_dY) + ",\"vx\":" + TraceNumber(p.m_dSpeedX) +
         ",\"vy\":" + TraceNumber(p.m_dSpeedY) + ",\"hp\":" + std::to_string(p.m_nHP) +
         ",\"sp\":" + std::to_string(p.m_nSP) + ",\"dead\":" + (p.m_bDead ? "1" : "0") + "}";
}

// Builds two arrays: "c" holds one [id, x, y, hp, dead, active] per stage character and "s" holds
// one [id, x, y] per shot. A comma goes before every element but the first, so an empty list gives
// "[]".
std::string DetailFields(const cShotList& shots) {
  std::string c = "\"c\":[";
  bool first = true;
  for (const cStageChara& s : StageChara) {
    if (!first) c += ",";
    first = false;
    c += "[" + std::to_string(s.m_nId) + "," + TraceNumber(s.m_dX) + "," + TraceNumber(s.m_dY) + "," +
         std::to_string(s.m_nHP) + "," + (s.m_bDead ? "1" : "0") + "," + (s.m_bActive ? "1" : "0") + "]";
  }
  c += "],\"s\":[";
  first = true;
  for (const cShot& s : shots) {
    if (!first) c += ",";
    first = false;
    c += "[" + std::to_string(s.m_nId) + "," + TraceNumber(s.m_dX) + "," + TraceNumber(s.m_dY) + "]";
  }
  return c + "]";
}

}  // namespace

// Returns before building any string when the trace is off. Otherwise it writes one line with the
// step count, seed, scroll position, player, object counts, score, lives and time left.
void cStageScene::TracePhaseLine(int phase) {
  if (!PlayTraceOn()) return;
  std::string line = "\"mode\":4,\"phase\":" + std::to_string(phase) +
                     ",\"steps\":" + std::to_string(m_nStepCount) + ",\"seed\":" + std::to_string(m_nSeed) +
                     ",\"view\":[" + TraceNumber(m_ScrollX.m_dPos) + "," + TraceNumber(m_ScrollY.m_dPos) + "]" +
                     ",\"p1\":" + PlayerFields() + ",\"chars\":" + std::to_string(StageChara.size()) +
                     ",\"shots\":" + std::to_string(m_Shots.size()) + ",\"items\":" + std::to_string(ItemList.size()) +
                     ",\"score\":" + std::to_string(SaveData.nScore) + ",\"lives\":" + std::to_string(SaveData.nLives) +
                     ",\"time\":" + std::to_string(m_nTimeLeft);
  PlayTraceLine(line);
  // The detail arrays go on a separate line right after the phase line, and only when detail
  // tracing is on.
  if (PlayTraceDetailOn()) PlayTraceLine(DetailFields(m_Shots));
}
