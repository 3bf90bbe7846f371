// flowtrace FILE --steps N: runs the first flow of a flow file (a small text
// format, see docs/tools.md) on a fixture stage character and prints, per logic
// step, the commands started, running and finished, with the character's drift.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/svc/mode_manager.h"
#include "chara/command_param_table.h"
#include "chara/flow_trace.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/stage_chara.h"
#include "data/flow.h"
#include "data/project_globals.h"
#include "platform/test_controls.h"
#include "stage/stage_scene.h"
#include "tools/probe/probe.h"

namespace {

// Settings and commands read from one flow file. The defaults hold when the file has no level,
// facing or flying line, and Flow gets one command for each command line, in file order.
struct cFlowFile {
  int nLevel = 1;
  int nFacing = 0;
  int bFlying = 0;
  cEdFlow Flow;
};

// Reads the value as long long, so a number beyond int fails the range check instead of wrapping.
// On failure out is left as it was, so the caller's default survives: "facing 2" returns false and
// nFacing stays 0.
bool ReadInt(std::istringstream& in, long long lo, long long hi, int& out) {
  long long v = 0;
  if (!(in >> v) || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// One command line: "TYPE TENTHS [instant] [values a,b,...] [move SPEED DIRECTION]
// [angle A] [inertia MAX]"; the mnemonics wait (1), move (2), turnback (3) and
// loop R C (39) stand for their types.
bool ParseCommand(const std::string& head, std::istringstream& in, cEdCommand& c, std::string& why) {
  int type = 0, tenths = 0;
  // The loop line returns straight after its two numbers, so it never reaches the option words
  // below and has no TENTHS.
  if (head == "loop") {
    int r = 0, k = 0;
    if (!ReadInt(in, -2147483648LL, 2147483647LL, r) || !ReadInt(in, -2147483648LL, 2147483647LL, k)) {
      why = "loop needs REPEAT COVER";
      return false;
    }
    c.nType = 39;
    c.Values = {r, k};
    return true;
  }
  if (head == "wait") type = 1;
  else if (head == "move") type = 2;
  else if (head == "turnback") type = 3;
  else if (head == "cmd") {
    // The type is limited to 0 to 255 so that the uint8_t cast into nType cannot wrap.
    if (!ReadInt(in, 0, 255, type)) {
      why = "cmd needs a TYPE 0 to 255";
      return false;
    }
  } else {
    why = "unknown line '" + head + "'";
    return false;
  }
  // TENTHS is limited to the int16_t range so that its cast into nTime cannot wrap.
  if (!ReadInt(in, -32768, 32767, tenths)) {
    why = "expected TENTHS after the type";
    return false;
  }
  c.nType = static_cast<uint8_t>(type);
  c.nTime = static_cast<int16_t>(tenths);
  // Only types 2 and 3 get a movement block, and this includes "cmd 2" and "cmd 3". The speed,
  // dir, angle and inertia words test pMove and are refused without one, so "wait 5 speed 3"
  // fails.
  if (type == 2 || type == 3) NewEdMove(c.pMove);
  std::string word;
  // Option words may come in any order and may repeat, and a later word overwrites an earlier one.
  while (in >> word) {
    int v = 0;
    if (word == "instant") {
      c.bWithNext = 1;
    } else if (word == "values") {
      std::string list;
      // The list is one token, so it must have no spaces. Each item goes through atoi, so "values
      // 4,x,7" gives {4,0,7}, and clearing first means the last values word wins.
      if (!(in >> list)) return why = "values needs a,b,...", false;
      std::istringstream items(list);
      std::string item;
      c.Values.clear();
      while (std::getline(items, item, ',')) c.Values.push_back(std::atoi(item.c_str()));
    } else if ((word == "speed" || word == "dir" || word == "angle" || word == "inertia") && !c.pMove) {
      return why = word + " needs a movement command", false;
    } else if (word == "speed" && ReadInt(in, -32768, 32767, v)) {
      c.pMove->nSpeed = static_cast<int16_t>(v);
    } else if (word == "dir" && ReadInt(in, 0, 255, v)) {
      c.pMove->nDirection = static_cast<uint8_t>(v);
    } else if (word == "angle" && ReadInt(in, -32768, 32767, v)) {
      c.pMove->nAngle = static_cast<int16_t>(v);
      c.pMove->bMirrorAngle = 0;
    } else if (word == "inertia" && ReadInt(in, -32768, 32767, v)) {
      c.pMove->bInertia = 1;
      c.pMove->nMaxSpeed = static_cast<int16_t>(v);
    } else {
      why = "bad word '" + word + "'";
      return false;
    }
  }
  return true;
}

// A '#' starts a comment anywhere on a line, and blank lines are skipped. Lines count from 1, and
// the first bad line stops reading with "path:line: reason".
bool ReadFlowFile(const std::string& path, cFlowFile& f, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string head;
    if (!(in >> head)) continue;
    std::string why;
    bool ok = true;
    // The "|| (why = ..., false)" sets the reason only when ReadInt fails, and it leaves ok false.
    // A repeated level line overwrites the earlier one.
    if (head == "level") ok = ReadInt(in, 1, 19, f.nLevel) || (why = "level 1 to 19", false);
    else if (head == "facing") ok = ReadInt(in, 0, 1, f.nFacing) || (why = "facing 0 or 1", false);
    else if (head == "flying") ok = ReadInt(in, 0, 1, f.bFlying) || (why = "flying 0 or 1", false);
    else {
      // Any other first word is taken as a command, and the command is appended only when the
      // whole line parsed.
      cEdCommand c;
      ok = ParseCommand(head, in, c, why);
      if (ok) f.Flow.Commands.push_back(c);
    }
    if (!ok) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

int FlowTrace(probe::cArgs& a, std::string& error) {
  std::string path;
  int steps = -1;
  const std::vector<std::string>& raw = a.Raw();
  for (size_t i = 0; i < raw.size(); ++i) {
    const std::string& s = raw[i];
    std::string v;
    // Both "--steps N" and "--steps=N" are accepted. A bare "--steps" as the last argument fails
    // the i + 1 test and is reported as an unknown option.
    if (s == "--steps" && i + 1 < raw.size()) v = raw[++i];
    else if (s.rfind("--steps=", 0) == 0) v = s.substr(8);
    else if (s.rfind("--", 0) == 0) return error = "unknown option '" + s + "'", 2;
    else if (path.empty()) path = s;
    else return error = "one FILE only", 2;
    // "--steps=" leaves v empty, which skips this check and keeps steps at -1, so the usage check
    // below refuses it. A later --steps overrides an earlier one.
    if (!v.empty()) {
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // A nonzero *end refuses trailing text, so "10x" is rejected.
      if (*end || n < 1 || n > 1000000) return error = "--steps: expected 1 to 1000000", 2;
      steps = static_cast<int>(n);
    }
  }
  if (path.empty() || steps < 0) return error = "usage: flowtrace FILE --steps N", 2;
  cFlowFile f;
  if (!ReadFlowFile(path, f, error)) return 2;
  setenv("KORVANE_HEADLESS", "1", 1);
  plat::ReloadTestControls();
  BuildCommandParamTable();
  StageData.SetHitLevel(f.nLevel);
  auto scene = std::make_unique<cStageScene>();
  // CurrentStage holds a raw pointer to the scene that the unique_ptr frees on return, which is
  // why it is reset to nullptr before returning.
  CurrentStage.store(scene.get());
  scene->m_StageVars.assign(cStageScene::kStageVars, 0);
  cStageChara& c = StageChara.emplace_back();
  c.Reset(nullptr, 640, 640, 0);
  c.m_nKind = 1;
  c.m_nHP = c.m_Def.mhp = 1;
  c.m_Def.bFixedFacing = 0;
  c.m_nFacing = f.nFacing;
  c.m_bFlying = f.bFlying;
  c.m_dX = c.m_dY = 640;
  c.m_nWidth = c.m_nHeight = c.m_nDrawWidth = c.m_nDrawHeight = 32;
  // The file's flow becomes the character's only flow, and run is the state built for it at index
  // 0.
  c.m_Def.Flows.assign(1, f.Flow);
  c.BuildFlowStates(c.m_Def.Flows, 0, -1);
  cFlowRun& run = c.m_FlowStates[0];
  // The nTime printed as "steps" is the value held in the built run state, not the tenths written
  // in the file.
  std::printf("commands=%d\n", run.Commands.Count());
  for (int i = 0; i < run.Commands.Count(); ++i)
    std::printf("command.%d=type %d steps %d%s\n", i, run.Commands[static_cast<size_t>(i)].pCommand->nType,
                run.Commands[static_cast<size_t>(i)].nTime,
                run.Commands[static_cast<size_t>(i)].pCommand->bWithNext ? " instant" : "");
  SetCurrentActor(&c);
  run.Start();
  // The loop ends after the requested number of steps or as soon as the flow is no longer running.
  // Speeds are zeroed before each step, so dx and dy show only that step's movement.
  for (int s = 1; s <= steps && run.bRunning; ++s) {
    c.m_dSpeedX = c.m_dSpeedY = 0;
    const cFlowStepTrace t = TraceFlowStep(run);
    std::printf("step.%d=%s dx=%s dy=%s facing=%d\n", s, t.Text().c_str(), probe::Number(c.m_dSpeedX).c_str(),
                probe::Number(c.m_dSpeedY).c_str(), c.m_nFacing);
    // A step that reports the flow finished is stopped through the character before the loop tests
    // bRunning again.
    if (t.bFlowFinished) run.Stop(c);
  }
  std::printf("running=%d\n", run.bRunning);
  // Clears the globals set above: the current actor first, and the stage pointer before scene is
  // freed.
  SetCurrentActor(nullptr);
  StageChara.clear();
  CurrentStage.store(nullptr);
  return 0;
}

}  // namespace

// The verb is registered raw, so Parse is never called and FlowTrace reads its arguments through
// Raw.
PROBE_RAW_VERB("flowtrace", "FILE --steps N", FlowTrace);
