// Replays reproduce real play: a fixture stage played from its file with scripted
// keys (walking, jumping, falling into a pit), saved with F1 through the save
// dialog, then played back from the title's replay item by fresh processes on
// both clocks. The play frames of the recording and of each playback are equal.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/move_def.h"
#include "tests/support/play_stage.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// A flow that runs its command while key `key` (0-9 stick, 11-18 buttons) is held.
cEdFlow KeyFlow(int key, cEdCommand command, int repeat) {
  cEdFlow f;
  f.bKeyRepeat = static_cast<int8_t>(repeat);
  cEdKeyCondition k;
  k.Keys[static_cast<size_t>(key)] = 1;
  k.bAnyLength = 1;
  f.KeyConditions.push_back(k);
  f.Commands.push_back(command);
  return f;
}

cEdCommand Walk(int direction) {
  cEdCommand move;
  move.nType = 2;  // straight movement
  move.nTime = 1;
  NewEdMove(move.pMove);
  move.pMove->nDirection = static_cast<uint8_t>(direction);
  move.pMove->nSpeed = 20;
  move.pMove->bTimeFromDistance = 0;
  return move;
}

cEdCommand JumpCommand(int hbl) {
  cEdCommand jump;
  jump.nType = 10;
  jump.Values = {0, 0, hbl, 0, 0};
  return jump;
}

// A message window that holds play until the confirm button.
cEdCommand HeldMessage() {
  cEdCommand message;
  message.nType = 19;
  message.Values.assign(18, 0);
  message.Values[8] = 1;  // holds play; shown until a key
  message.strText = "ok?";
  return message;
}

// A stage of 30 by 10 cells: rows 7 and 8 as given (the player and the
// characters), a floor on row 9, its outer limits at the margins as the editor
// saves them, and no time limit.
cPlayStage ReplayStage(const std::string& row8, const std::string& floor, int level, const std::string& row7 = "") {
  std::vector<std::string> rows(10, "");
  rows[7] = row7;
  rows[8] = row8;
  rows[9] = floor;
  cPlayStage s(30, 10);
  s.Level(level).Map(rows);
  s.Settings().nScrollOffsetX = 50 * 32 - 640;
  s.Settings().nScrollOffsetY = 30 * 32 - 480;
  s.Settings().bTimeLimit = 0;
  return s;
}

// Floor with a pit at columns 16 and 17; the player walks right with the stick,
// left too, and jumps with button 1; with talk, button 2 opens a held message.
bool WriteStage(const std::string& path, bool talk = false) {
  cEdStage st = ReplayStage("..P", std::string(16, '#') + ".." + std::string(12, '#'), 12).Build();
  for (cEdChara& c : st.Charas) {
    if (c.nOperator != 0) continue;
    c.nLinkKind = 0;
    c.Flows.push_back(KeyFlow(2, Walk(3), 1));
    c.Flows.push_back(KeyFlow(1, Walk(2), 1));
    c.Flows.push_back(KeyFlow(11, JumpCommand(4), 0));
    if (talk) c.Flows.push_back(KeyFlow(12, HeldMessage(), 0));
  }
  return st.Save(path.c_str());
}

// The play frames (phase 2) of the first attempt, held frames left out: what the
// stage was, without the frame number and the lives (which the kind of play sets).
std::vector<std::string> PlayFrames(const std::vector<std::string>& lines) {
  static const std::regex frame(R"(^\{"f":\d+,)");
  static const std::regex lives(R"(,"lives":\d+)");
  std::vector<std::string> out;
  bool started = false;
  bool held = false;
  for (const std::string& l : lines) {
    // The frames a held loop presents are the viewer's, not the attempt's.
    if (l.find("\"ev\":\"hold\"") != std::string::npos) held = true;
    if (l.find("\"ev\":\"held\"") != std::string::npos) held = false;
    if (held || l.find("\"mode\":4,\"phase\":") == std::string::npos) continue;
    const bool play = l.find("\"phase\":2,") != std::string::npos;
    if (!play && started) break;
    if (!play) continue;
    started = true;
    out.push_back(std::regex_replace(std::regex_replace(l, frame, "{"), lives, ""));
  }
  return out;
}

int FrameOf(const std::string& line) { return std::stoi(line.substr(5)); }

// The ends of the holds: how many frames each drew.
std::vector<std::string> HoldEnds(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (const size_t at = l.find("\"ev\":\"held\""); at != std::string::npos) out.push_back(l.substr(at));
  return out;
}

TEST(ReplayRun, ARecordedAttemptPlaysBackTheSameInFreshProcessesOnBothClocks) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  ASSERT_TRUE(WriteStage(dir.Path() + "/data/stg4/r01-1.stg4_752"));
  // Play from frame 90: right, a jump, left, a jump, then right again into the
  // pit (dead at about frame 650); F1 before its death effect ends the attempt.
  dir.Write("record.txt",
            "100 RIGHT=1\n180 Z=1\n186 Z=0\n230 RIGHT=0\n240 LEFT=1\n280 LEFT=0\n300 Z=1\n330 Z=0\n"
            "510 RIGHT=1\n690 F1=1\n691 F1=0\n");
  const cProcessResult rec =
      RunGame(dir.Path(),
              {"KORVANE_FRAMES=700", "KORVANE_TRACE=" + dir.Path() + "/record.trace",
               "KORVANE_INPUT=" + dir.Path() + "/record.txt", "KORVANE_ANSWERS=file:take.rpl4_752"},
              {"data\\stg4\\r01-1.stg4_752"});
  ASSERT_EQ(rec.exitCode, 0) << rec.output;
  ASSERT_TRUE(dir.Exists("user_data/rpl4/take.rpl4_752"));

  const std::vector<std::string> recLines = dir.Lines("record.trace");
  std::vector<std::string> recorded = PlayFrames(recLines);
  // The F1 frame plays nothing: the frames before it are the attempt.
  int firstPlay = 0;
  for (const std::string& l : recLines)
    if (l.find("\"phase\":2,") != std::string::npos) {
      firstPlay = FrameOf(l);
      break;
    }
  ASSERT_GT(firstPlay, 0);
  recorded.resize(static_cast<size_t>(690 - firstPlay));
  ASSERT_GE(recorded.size(), 590u);
  // The attempt walks, jumps and dies.
  bool jumped = false, died = false;
  for (const std::string& l : recorded) {
    jumped = jumped || l.find("\"vy\":-") != std::string::npos;
    died = died || l.find("\"dead\":1") != std::string::npos;
  }
  EXPECT_TRUE(jumped);
  EXPECT_TRUE(died);
  bool deathEvent = false;
  for (const std::string& l : recLines) deathEvent = deathEvent || l.find("\"ev\":\"dead\",\"id\":0,\"code\":2") != std::string::npos;
  EXPECT_TRUE(deathEvent);

  // The title's replay item (up three times from the first item), the file chosen.
  dir.Write("playback.txt", "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 UP=1\n41 UP=0\n50 Z=1\n51 Z=0\n");
  for (const char* clock : {"KORVANE_CLOCK=virtual", "KORVANE_CLOCK=real"}) {
    SCOPED_TRACE(clock);
    const std::string trace = std::string(clock).substr(14) + ".trace";
    const cProcessResult play =
        RunGame(dir.Path(),
                {"KORVANE_FRAMES=900", "KORVANE_TRACE=" + dir.Path() + "/" + trace,
                 "KORVANE_INPUT=" + dir.Path() + "/playback.txt", "KORVANE_ANSWERS=file:take.rpl4_752", clock});
    ASSERT_EQ(play.exitCode, 0) << play.output;
    std::vector<std::string> played = PlayFrames(dir.Lines(trace));
    ASSERT_GE(played.size(), recorded.size());
    played.resize(recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "play frame " << i;
  }
}

TEST(ReplayRun, ATimeLimitOfOneSecondKillsThePlayerSixtyFramesIntoPlay) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  cPlayStage s = ReplayStage("..P", std::string(30, '#'), 11);
  s.Settings().bTimeLimit = 1;
  s.Settings().nTimeLimit = 1;
  ASSERT_TRUE(s.Write(dir.Path() + "/data/stg4/t01-1.stg4_752"));
  const cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=200", "KORVANE_TRACE=" + dir.Path() + "/t.trace"},
                                   {"data\\stg4\\t01-1.stg4_752"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> lines = dir.Lines("t.trace");
  int firstPlay = 0, death = 0, sound = 0, deaths = 0;
  for (const std::string& l : lines) {
    if (!firstPlay && l.find("\"phase\":2,") != std::string::npos) firstPlay = FrameOf(l);
    if (l.find("\"ev\":\"dead\",\"id\":0,\"code\":11") != std::string::npos) {
      death = FrameOf(l);
      ++deaths;
    }
    // The player's death sound, written as it plays: before the death's own line.
    if (!sound && l.find(",\"ev\":\"se\",\"n\":8}") != std::string::npos) sound = FrameOf(l);
  }
  ASSERT_GT(firstPlay, 0);
  // The banner's last frame enters play; the sixtieth frame of play after it ends
  // the second.
  EXPECT_EQ(death, firstPlay + 60);
  EXPECT_EQ(sound, death);
  EXPECT_EQ(deaths, 1);
  // That frame ran no logic step: the steps stand where the frame before left them.
  int stepsBefore = -1, stepsAt = -2;
  for (const std::string& l : lines) {
    if (l.find("\"mode\":4,\"phase\"") == std::string::npos) continue;
    const int f = FrameOf(l);
    const size_t at = l.find("\"steps\":");
    const int steps = std::stoi(l.substr(at + 8));
    if (f == death - 1) stepsBefore = steps;
    if (f == death) stepsAt = steps;
  }
  EXPECT_EQ(stepsAt, stepsBefore);
}

TEST(ReplayRun, PlayAfterAHeldMessageFollowsTheRecordingHoweverLongTheViewerTakes) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  ASSERT_TRUE(WriteStage(dir.Path() + "/data/stg4/r01-1.stg4_752", true));
  // Walking right, button 2 opens the message; confirm closes it and stays down
  // into play (held back until let go), then jumps; walking left, a second message
  // closed with a tap, and confirm pressed again at once jumps; F1.
  dir.Write("record.txt",
            "100 RIGHT=1\n150 X=1\n151 X=0\n175 Z=1\n200 Z=0\n210 Z=1\n216 Z=0\n240 RIGHT=0\n250 LEFT=1\n"
            "260 X=1\n262 X=0\n290 Z=1\n291 Z=0\n292 Z=1\n320 Z=0\n340 LEFT=0\n400 F1=1\n401 F1=0\n");
  const cProcessResult rec =
      RunGame(dir.Path(),
              {"KORVANE_FRAMES=410", "KORVANE_CLOCK=virtual", "KORVANE_TRACE=" + dir.Path() + "/record.trace",
               "KORVANE_INPUT=" + dir.Path() + "/record.txt", "KORVANE_ANSWERS=file:talk.rpl4_752"},
              {"data\\stg4\\r01-1.stg4_752"});
  ASSERT_EQ(rec.exitCode, 0) << rec.output;
  ASSERT_TRUE(dir.Exists("user_data/rpl4/talk.rpl4_752"));
  // The F1 frame plays nothing: the frames before it are the attempt.
  std::vector<std::string> recLines;
  for (const std::string& l : dir.Lines("record.trace"))
    if (FrameOf(l) < 400) recLines.push_back(l);
  const std::vector<std::string> recorded = PlayFrames(recLines);
  ASSERT_GE(recorded.size(), 150u);

  // The replay from the title; the viewer taps confirm every eight frames, so
  // each hold lasts a different number of frames than it did in the recording.
  std::string script = "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 UP=1\n41 UP=0\n50 Z=1\n51 Z=0\n";
  for (int f = 100; f < 700; f += 8) script += std::to_string(f) + " Z=1\n" + std::to_string(f + 3) + " Z=0\n";
  dir.Write("playback.txt", script);
  const cProcessResult play =
      RunGame(dir.Path(),
              {"KORVANE_FRAMES=700", "KORVANE_CLOCK=virtual", "KORVANE_TRACE=" + dir.Path() + "/play.trace",
               "KORVANE_INPUT=" + dir.Path() + "/playback.txt", "KORVANE_ANSWERS=file:talk.rpl4_752"});
  ASSERT_EQ(play.exitCode, 0) << play.output;
  // Both holds came back, each held for another number of frames.
  const std::vector<std::string> recHolds = HoldEnds(recLines), playHolds = HoldEnds(dir.Lines("play.trace"));
  ASSERT_EQ(recHolds.size(), 2u);
  ASSERT_EQ(playHolds.size(), 2u);
  EXPECT_NE(playHolds[0], recHolds[0]);
  EXPECT_NE(playHolds[1], recHolds[1]);
  std::vector<std::string> played = PlayFrames(dir.Lines("play.trace"));
  ASSERT_GE(played.size(), recorded.size());
  played.resize(recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "play frame " << i;
}

}  // namespace

namespace {

// Common variable `variable` = `value` (a status operation), started with the
// command after it when `withNext`.
cEdCommand SetCommonVariable(int variable, int value, int withNext) {
  cEdCommand set;
  set.nType = 22;
  set.Values = {1, 0, variable, 0, 0, 0, 0, value};
  set.bWithNext = static_cast<uint8_t>(withNext);
  return set;
}

// A message window shown until a key, holding play or not.
cEdCommand UntilKeyMessage(int hold) {
  cEdCommand message = HeldMessage();
  message.Values[8] = hold;
  return message;
}

// The actor's own vanish (a status operation).
cEdCommand VanishItself() {
  cEdCommand leave;
  leave.nType = 23;
  leave.Values = {0, 0, 0};
  return leave;
}

// A stage where a logic step reads the player's screen place right after a hold.
// The player walks right from the start, 4 dots a step. A talker (row 7) waits
// half a second, shows a window that does not hold play, then one that does,
// straight after it (so it takes a key from its first frame), with common
// variable 1 = 1 from the start of that step to the next; then it leaves. A
// watcher further down the list (row 8, left of the player) leaves in the step
// when variable 1 is 1 and the player's centre lies within `reach` dots of its own.
bool WriteHeldStepStage(const std::string& path, int reach) {
  cEdStage st = ReplayStage("E...P", std::string(30, '#'), 11, ".........E").Build();
  PlaceAllInPlayersForce(st);
  for (cEdChara& c : st.Charas) {
    cEdFlow f;
    if (c.nCol == 4) {
      f.Commands = {Walk(3)};
      f.Commands[0].pMove->nSpeed = 40;
    } else if (c.nRow == 7) {
      cEdCommand wait = Walk(3);
      wait.pMove->nSpeed = 0;
      wait.nTime = 5;
      f.Commands = {wait, UntilKeyMessage(0), SetCommonVariable(1, 1, 1), UntilKeyMessage(1),
                    SetCommonVariable(1, 0, 0), VanishItself()};
    } else {
      cEdCondition near;
      near.nKind = cEdCondition::kDistance;
      near.nSubject = 0;
      near.nShape = 6;
      near.nRightVarIndex = static_cast<int16_t>(reach);
      f.Conditions = {CommonVarIs(1, 1), near};
      f.Commands = {VanishItself()};
    }
    c.Flows.push_back(f);
  }
  return st.Save(path.c_str());
}

// The frame of the first hold in a trace; 0 when none.
int FirstHoldFrame(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.find("\"ev\":\"hold\"") != std::string::npos) return FrameOf(l);
  return 0;
}

// The attempt as play saw it: every line from the first play frame until the
// replay starts over, without the frame numbers, the held frames and the count of
// them (those are the viewer's).
std::vector<std::string> AttemptLines(const std::vector<std::string>& lines) {
  static const std::regex frame(R"(^\{"f":\d+,)");
  std::vector<std::string> out;
  bool started = false, held = false;
  for (const std::string& l : lines) {
    const bool phaseLine = l.find("\"mode\":4,\"phase\":") != std::string::npos;
    const bool play = l.find("\"phase\":2,") != std::string::npos;
    if (phaseLine && !play && started && !held) break;
    started = started || play;
    if (l.find("\"ev\":\"hold\"") != std::string::npos) held = true;
    const bool end = l.find("\"ev\":\"held\"") != std::string::npos;
    if (end) held = false;
    if (!started || end || (held && phaseLine)) continue;
    out.push_back(std::regex_replace(l, frame, "{"));
  }
  return out;
}

// The player's screen place is read right after a hold, in the same logic step:
// the watcher leaves when the player lies within 254 dots, where play's own
// drawing left it (252 dots away, drawn the frame before), not where the step has
// moved it since (256). A recording held 3 frames, and its replay held 0 frames
// and 3 frames by the viewer, play the same: the watcher leaves in each.
TEST(ReplayRun, ALogicStepAfterAHoldPlaysTheSameHoweverManyFramesTheViewerHolds) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path()));
  ASSERT_TRUE(WriteHeldStepStage(dir.Path() + "/data/stg4/r01-1.stg4_752", 254));
  auto run = [&](const std::string& name, const std::string& keys, int frames, bool fromFile) {
    dir.Write(name + ".txt", keys);
    const cProcessResult r =
        RunGame(dir.Path(),
                {"KORVANE_FRAMES=" + std::to_string(frames), "KORVANE_CLOCK=virtual",
                 "KORVANE_TRACE=" + dir.Path() + "/" + name + ".trace",
                 "KORVANE_INPUT=" + dir.Path() + "/" + name + ".txt", "KORVANE_ANSWERS=file:held.rpl4_752"},
                fromFile ? std::vector<std::string>{"data\\stg4\\r01-1.stg4_752"} : std::vector<std::string>{});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return dir.Lines(name + ".trace");
  };
  // Where the hold comes when nobody ends it: then the recording ends it after 3
  // frames and saves the attempt with F1 later.
  const int recordHold = FirstHoldFrame(run("dry", "", 200, true));
  ASSERT_GT(recordHold, 0);
  const int f1 = recordHold + 50;
  const std::vector<std::string> recLines =
      run("record",
          std::to_string(recordHold + 4) + " Z=1\n" + std::to_string(recordHold + 6) + " Z=0\n" +
              std::to_string(f1) + " F1=1\n" + std::to_string(f1 + 1) + " F1=0\n",
          f1 + 10, true);
  ASSERT_TRUE(dir.Exists("user_data/rpl4/held.rpl4_752"));
  std::vector<std::string> recorded;
  for (const std::string& l : recLines)
    if (FrameOf(l) < f1) recorded.push_back(l);
  const std::vector<std::string> recordedHold = {"\"ev\":\"held\",\"drawn\":3}"};
  EXPECT_EQ(HoldEnds(recorded), recordedHold);
  recorded = AttemptLines(recorded);
  // The watcher left, then the talker.
  ASSERT_FALSE(recorded.empty());
  EXPECT_NE(recorded.back().find("\"chars\":0,"), std::string::npos) << recorded.back();

  // The replay from the title: the viewer ends the hold on its first frame, or on
  // its fourth.
  const std::string title = "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 UP=1\n41 UP=0\n50 Z=1\n51 Z=0\n";
  const int replayHold = FirstHoldFrame(run("dry-replay", title, 400, false));
  ASSERT_GT(replayHold, 0);
  for (int drawn : {0, 3}) {
    SCOPED_TRACE(testing::Message() << "held " << drawn << " frames");
    const std::string keys = title + std::to_string(replayHold + 1 + drawn) + " Z=1\n" +
                             std::to_string(replayHold + 10) + " Z=0\n";
    const std::vector<std::string> lines = run("replay" + std::to_string(drawn), keys, 500, false);
    // The first hold is the attempt's (the replay starts over after it ends).
    const std::vector<std::string> holds = HoldEnds(lines);
    ASSERT_FALSE(holds.empty());
    EXPECT_EQ(holds[0], "\"ev\":\"held\",\"drawn\":" + std::to_string(drawn) + "}");
    std::vector<std::string> played = AttemptLines(lines);
    // Lives are what the kind of play sets.
    static const std::regex lives(R"(,"lives":\d+)");
    ASSERT_GE(played.size(), recorded.size());
    played.resize(recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
      ASSERT_EQ(std::regex_replace(played[i], lives, ""), std::regex_replace(recorded[i], lives, "")) << "line " << i;
  }
}

}  // namespace
