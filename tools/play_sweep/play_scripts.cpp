#include "tools/play_sweep/play_scripts.h"

#include <sstream>

#include "app/base/shell_globals.h"
#include "tools/play_sweep/key_script.h"

namespace {

void Shots(cKeyScript& k, int s, int end, int every) {
  for (int f = s + 5; f < end; f += every) k.Key(f, "X", 2);
}
void Jump(cKeyScript& k, int frame) { k.Key(frame, "Z", 28); }

// The demo's first stage from its first frame of play s: its goal at s + 855.
constexpr int kFirstStageClear = 855;
void FirstStage(cKeyScript& k, int s) {
  k.Key(s + 10, "RIGHT", 846);
  for (int at : {249, 396, 558, 748}) Jump(k, s + at);
  Shots(k, s, s + 856, 12);
}
// The challenge stage: its goal at s + 548.
constexpr int kChallengeClear = 548;
void ChallengeStage(cKeyScript& k, int s) {
  k.Key(s + 10, "RIGHT", 538);
  Jump(k, s + 224);
  Jump(k, s + 380);
  Shots(k, s, s + 548, 12);
}
// The clear screen's wait before button 1 leaves it, and the frames from the
// press to the next part's first frame of play.
constexpr int kClearScreen = 120;
constexpr int kClearToNextPart = 100;
// On the clear screen: F3 registers in the stage's ranking (the name answered),
// button 1 ends the ranking window; then button 1 leaves the clear screen.
void RegisterAndLeave(cKeyScript& k) {
  k.Wait(30).Tap("F3", 30).Tap("Z", 30);
  k.Wait(61).Tap("Z", 11);
}

// A stage's first frame of play when it is started from the command line.
constexpr int kCommandLinePlay = 90;
// The frames of play the prepared replay holds, and the replay's play through
// their end into the stage set up again, and on.
constexpr int kReplayPlay = 350;
constexpr int kReplayRestartFrames = 950;

}  // namespace

const char* const kReplayName = "sweep.rpl4_752";

cPlayScript StagePlay(int playFrames) {
  cKeyScript k;
  FirstStage(k, kCommandLinePlay);
  return {"stage", {"data\\stg4\\w01-1.stg4"}, k.Text(), "", kCommandLinePlay + playFrames};
}

namespace {

// A stage of the base from the command line, walked through to the right for
// `playFrames` frames of play: jumps every so often, shots, and the sweep
// player's other keys (sword, fan, height-by-speed jump, flight on and off, warp
// and summon) in turn. The stick's positions are keys of their own: down or up
// pressed while right is held reads as a diagonal, so the presses on the way
// run no flow on down or up. With `stickAlone` (the hall, where the sweep player
// stands) the walk ends with right let go and down with button 2 ("down with a
// shot"), then up with button 1 while up is still held ("up then a jump": the
// sequence's second step counts up's release as a key of its own), twice.
cPlayScript WalkThrough(const char* name, const char* stage, int playFrames, bool stickAlone = false) {
  cKeyScript k;
  const int s = kCommandLinePlay;
  k.Key(s + 10, "RIGHT", playFrames - 20);
  for (int at = 60; at < playFrames - 30; at += 75) Jump(k, s + at);
  Shots(k, s, s + playFrames - 10, 17);
  const char* const keys[] = {"C", "V", "A", "S", "D", "F"};
  int n = 0;
  for (int at = 40; at < playFrames - 20; at += 37) k.Key(s + at, keys[n++ % 6], 3);
  // Down with button 2, then up (from `up` frames on, held `upHeld`) with button 1
  // from `jump` frames on.
  auto downThenUp = [&k](int at, int up, int upHeld, int jump) {
    k.Key(s + at, "DOWN", 6);
    k.Key(s + at + 2, "X", 3);
    k.Key(s + at + up, "UP", upHeld);
    k.Key(s + at + jump, "Z", 2);
  };
  for (int at = 100; at < playFrames - 20; at += 200) downThenUp(at, 20, 2, 24);
  if (!stickAlone) return {name, {stage}, k.Text(), "", s + playFrames};
  for (int at = playFrames; at < playFrames + 60; at += 30) downThenUp(at, 12, 5, 15);
  return {name, {stage}, k.Text(), "", s + playFrames + 60};
}

}  // namespace

cPlayScript HallPlay() { return WalkThrough("hall", "data\\stg4\\s01-1.stg4", 1100, true); }
cPlayScript TowerPlay() {
  cPlayScript p = WalkThrough("tower", "data\\stg4\\s02-1.stg4", 900);
  // The pause menu: opened and cancelled, then opened and left by "resume".
  cKeyScript k;
  k.Key(kCommandLinePlay + 300, "SPACE", 2);
  k.Key(kCommandLinePlay + 320, "X", 2);
  k.Key(kCommandLinePlay + 500, "SPACE", 2);
  k.Key(kCommandLinePlay + 520, "DOWN", 2);
  k.Key(kCommandLinePlay + 540, "Z", 2);
  p.keys += k.Text();
  return p;
}
cPlayScript HallDirect3DPlay() {
  cPlayScript p = WalkThrough("hall, Direct3D", "data\\stg4\\s01-1.stg4", 700, true);
  p.ini = {{"Direct3D", "1"}, {"Bpp", "16"}, {"WindowMode", "0"}, {"ShowFps", "1"}, {"VSync", "1"}, {"English", "1"}};
  return p;
}
cPlayScript TowerEightBitPlay() {
  cPlayScript p = WalkThrough("tower, 8 bits", "data\\stg4\\s02-1.stg4", 500);
  p.ini = {{"Direct3D", "0"}, {"Bpp", "8"}, {"DD_VideoStretch", "1"}, {"WindowMode", "0"}};
  return p;
}
cPlayScript ForestPlay() { return WalkThrough("forest", "data\\stg4\\w02-1.stg4", 700); }
cPlayScript ForestTwoPlay() { return WalkThrough("forest 2", "data\\stg4\\w02-2.stg4", 600); }
cPlayScript CastlePlay() { return WalkThrough("castle", "data\\stg4\\w03-1.stg4", 800); }

cPlayScript TitleMenusPlay() {
  cKeyScript k;
  // The options (up twice from the first item) entered and left.
  k.Wait(20).Tap("UP").Tap("UP").Tap("Z", 30).Tap("X", 40);
  // Back on the options item (the title's cursor keeps the last choice): the
  // challenge list three items up, its first stage.
  k.Tap("UP").Tap("UP").Tap("UP").Tap("Z", 40);
  const int s = k.TapIntoStage();
  ChallengeStage(k, s);
  return {"title", {}, k.Text(), "", s + 300, {"user_data/Option.dat"}};
}

cPlayScript ChallengeNextPartPlay() {
  cKeyScript k;
  // The challenge (down twice), its first stage walked to its goal.
  k.Wait(20).Tap("DOWN").Tap("DOWN").Tap("Z", 40);
  const int s = k.TapIntoStage();
  ChallengeStage(k, s);
  k.WaitUntil(s + kChallengeClear);
  // Button 1 leaves the clear screen into the second part, walked right.
  k.Wait(kClearScreen).Tap("Z", 0);
  const int t = k.Now() + kClearToNextPart;
  k.Key(t + 10, "RIGHT", 200);
  Shots(k, t, t + 200, 12);
  return {"challenge into its second part", {}, k.Text(), "", t + 220};
}

cPlayScript FromTitleStageFile(const cPlayScript& play) {
  cKeyScript k;
  // The stage-file item, three down from the first.
  k.Wait(20).Tap("DOWN").Tap("DOWN").Tap("DOWN");
  const int shift = k.TapIntoStage() - kCommandLinePlay;
  std::string keys = k.Text();
  // Each key of the play ("FRAME KEY=DOWN") as far from the stage's first frame of play.
  std::istringstream lines(play.keys);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    keys += std::to_string(std::stoi(line.substr(0, space)) + shift) + line.substr(space) + "\n";
  }
  // The dialog lists the files of data\stg4 by their versioned names.
  const std::string path = play.args.empty() ? std::string() : play.args.front();
  const std::string file = path.substr(path.rfind('\\') + 1) + "_" + kProgramVersion;
  cPlayScript p = play;
  p.args.clear();
  p.keys = keys;
  p.answers = "file:" + file;
  p.frames = play.frames + shift;
  return p;
}

cPlayScript StoryContinuePlay() {
  cKeyScript k;
  // Continue (down once), slot 1.
  k.Wait(20).Tap("DOWN").Tap("Z", 30).Tap("Z", 70);
  // Right and back on the map, then the stage under the figure ("not now" first).
  k.Tap("RIGHT", 15).Tap("RIGHT", 25).Tap("LEFT", 15).Tap("LEFT", 25);
  k.Tap("Z").Tap("UP");
  const int s = k.TapIntoStage();
  FirstStage(k, s);
  return {"continue", {}, k.Text(), "", s + 300};
}

cPlayScript ReplayPlay() {
  cKeyScript k;
  // The title's replay item (up three times), the file chosen in the dialog.
  k.Wait(20).Tap("UP").Tap("UP").Tap("UP").Tap("Z");
  return {"replay", {}, k.Text(), std::string("file:") + kReplayName, k.Now() + 400};
}

cPlayScript ReplayRestartPlay() {
  cPlayScript p = ReplayPlay();
  p.name = "replay, started over";
  p.frames = kReplayRestartFrames;
  return p;
}

std::vector<cPlayScript> PreparingPlays() {
  std::vector<cPlayScript> plays;
  {
    cKeyScript k;
    // A new story, its first stage cleared and registered.
    k.Wait(20).Tap("Z", 70);
    k.Tap("Z").Tap("UP");
    int s = k.TapIntoStage();
    FirstStage(k, s);
    k.WaitUntil(s + kFirstStageClear);
    RegisterAndLeave(k);
    // The map's menu: saved to slot 1 ("not now" first, so up to yes), back to the
    // menu, down to "to the title" and yes.
    k.Wait(39 + 29);
    k.Tap("X", 30).Tap("Z").Tap("Z").Tap("UP").Tap("Z").Tap("X").Tap("DOWN").Tap("DOWN").Tap("DOWN").Tap("Z");
    k.Tap("UP").Tap("Z", 30);
    // The challenge (down twice), its first stage cleared and registered, the
    // list left to the title.
    k.Wait(31).Tap("DOWN").Tap("DOWN").Tap("Z", 40);
    s = k.TapIntoStage();
    ChallengeStage(k, s);
    k.WaitUntil(s + kChallengeClear);
    RegisterAndLeave(k);
    k.Wait(49).Tap("X", 40);
    plays.push_back({"prepare-story", {}, k.Text(), "text:AKI,text:ZED", k.Now() + 60});
  }
  {
    // The first stage walked a while, then paused and saved as the replay: its
    // input ends there, where a replay starts over from its saved progress.
    cKeyScript k;
    const int s = kCommandLinePlay;
    k.Key(s + 10, "RIGHT", kReplayPlay - 10);
    Jump(k, s + 249);
    Shots(k, s, s + kReplayPlay - 10, 12);
    k.WaitUntil(s + kReplayPlay).Tap("SPACE", 20).Tap("F1", 30);
    plays.push_back({"prepare-replay", {"data\\stg4\\w01-1.stg4"}, k.Text(), std::string("file:") + kReplayName,
                     k.Now()});
  }
  return plays;
}
