// Replays follow their recording from the first frame of play, whatever the frames
// before it drew: a recording and its replay draw different numbers of frames
// before play (the fade-in, the stage-number banner, the start word, the replay's
// own banner; a retry has no fade-in), and a block in view whose condition takes
// random numbers is drawn in each of them. Play after them takes its random
// numbers from where its set-up seeded them, in the recording and in the replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "data/move_def.h"
#include "tests/support/play_stage.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_line.h"

namespace {

// A stage of 30 by 10 cells with its floor on row 9 and no time limit: the
// player, six characters of its force that each leave on a roll of 1 in 60 a
// step (so when they go is the random sequence's), and a block drawn in view
// from the first frame, not solid, whose condition rolls each time it is asked.
bool WriteRollingStage(const std::string& path, bool numberBanner, bool startWord) {
  cEdBlock rolling;
  rolling.nGraphic = 2;
  rolling.nHitKind = 0;
  rolling.Conditions.push_back(CommonVarAgainstRandom(1, 0, 0, 1));  // variable 1 (0) = 0 or 1
  std::vector<std::string> rows(10, "");
  rows[6] = ".....R";
  rows[8] = "..P.EEEEEE";
  rows[9] = std::string(30, '#');
  cPlayStage s(30, 10);
  s.Level(11).Map(rows).Kind('R', rolling);
  s.Settings().nScrollOffsetX = 50 * 32 - 640;
  s.Settings().nScrollOffsetY = 30 * 32 - 480;
  s.Settings().bTimeLimit = 0;
  s.Settings().bStartBanner1 = numberBanner ? 1 : 0;
  s.Settings().bStartBanner2 = startWord ? 1 : 0;
  cEdStage st = s.Build();
  PlaceAllInPlayersForce(st);
  for (cEdChara& c : st.Charas) {
    if (c.nOperator == 0) continue;
    cEdFlow leave;
    leave.Conditions = {CommonVarAgainstRandom(1, 0, 0, 59)};
    cEdCommand vanish;
    vanish.nType = 23;
    vanish.Values = {0, 0, 0};
    leave.Commands = {vanish};
    c.Flows.push_back(leave);
  }
  return st.Save(path.c_str());
}

int FrameOfLine(const std::string& line) { return TraceInt(line, "f"); }

// How many frames a run spent in the pause menu.
int PauseMenuFrames(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) n += l.find("\"mode\":4,\"phase\":3,") != std::string::npos;
  return n;
}

// The play frames of one attempt: from the first play frame at or after frame
// `from` until the stage starts over (the replay's end) or frame `before` (the
// recording's F1, which plays nothing); the frames of the pause menu on the way
// are the viewer's and left out with all their lines. Each line without its frame
// number and the lives (which the kind of play sets).
std::vector<std::string> AttemptFrom(const std::vector<std::string>& lines, int from, int before) {
  static const std::regex frame(R"(^\{"f":\d+,)");
  static const std::regex lives(R"(,"lives":\d+)");
  std::map<int, int> phases;
  for (const std::string& l : lines)
    if (l.find("\"mode\":4,\"phase\":") != std::string::npos) phases[FrameOfLine(l)] = TraceInt(l, "phase");
  int first = 0, end = before;
  for (const auto& [f, phase] : phases) {
    if (f < from) continue;
    if (!first && phase == 2) first = f;
    if (first && phase < 2) {
      end = std::min(end, f);
      break;
    }
  }
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    const int f = FrameOfLine(l);
    if (first && f >= first && f < end && phases[f] == 2)
      out.push_back(std::regex_replace(std::regex_replace(l, frame, "{"), lives, ""));
  }
  return out;
}

TEST(ReplayStart, AReplayFollowsItsRecordingFromTheFirstFrameWhateverWasDrawnBeforePlay) {
  // The recording paused, or its replay: the pause menu open for 20 frames in play.
  enum { kNoPause, kRecordingPaused, kReplayPaused };
  const struct {
    bool numberBanner, startWord, retry;
    int pause;
  } cases[] = {{false, false, false, kNoPause}, {true, false, false, kNoPause},  {false, true, false, kNoPause},
               {true, true, false, kNoPause},   {false, false, true, kNoPause},   {true, true, true, kNoPause},
               {false, true, false, kRecordingPaused}, {false, true, false, kReplayPaused}};
  const std::string pause = "300 SPACE=1\n301 SPACE=0\n320 Z=1\n321 Z=0\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage number " << c.numberBanner << ", start word " << c.startWord
                                    << (c.retry ? ", a retry" : ", the first attempt")
                                    << (c.pause == kRecordingPaused ? ", the recording paused"
                                        : c.pause == kReplayPaused  ? ", the replay paused"
                                                                    : ""));
    // One case: a failed check ends the case, not the test.
    [&] {
      cTempDir dir(false);
      ASSERT_TRUE(MakeDemoProject(dir.Path()));
      ASSERT_TRUE(WriteRollingStage(dir.Path() + "/data/stg4/r01-1.stg4_752", c.numberBanner, c.startWord));
      // Play starts by frame 200 whatever the banners. A retry: the pause menu's
      // third row at frame 270, its attempt saved by F1 at 650; the first attempt
      // is saved by F1 at 420.
      const int retryAt = c.retry ? 270 : 0;
      const int f1 = c.retry ? 650 : 420;
      std::string keys = c.retry ? "250 SPACE=1\n251 SPACE=0\n260 DOWN=1\n261 DOWN=0\n270 Z=1\n271 Z=0\n" : "";
      if (c.pause == kRecordingPaused) keys += pause;
      keys += std::to_string(f1) + " F1=1\n" + std::to_string(f1 + 1) + " F1=0\n";
      dir.Write("record.txt", keys);
      const cProcessResult rec =
          RunGame(dir.Path(),
                  {"KORVANE_FRAMES=" + std::to_string(f1 + 10), "KORVANE_TRACE=" + dir.Path() + "/record.trace",
                   "KORVANE_TRACE_DETAIL=1", "KORVANE_INPUT=" + dir.Path() + "/record.txt",
                   "KORVANE_ANSWERS=file:roll.rpl4_752"},
                  {"data\\stg4\\r01-1.stg4_752"});
      ASSERT_EQ(rec.exitCode, 0) << rec.output;
      ASSERT_TRUE(dir.Exists("user_data/rpl4/roll.rpl4_752"));
      const std::vector<std::string> recLines = dir.Lines("record.trace");
      EXPECT_EQ(PauseMenuFrames(recLines), c.pause == kRecordingPaused ? 21 : c.retry ? 20 : 0);
      const std::vector<std::string> recorded = AttemptFrom(recLines, retryAt, f1);
      ASSERT_GE(recorded.size(), 400u);  // about 220 play frames, each with its detail line
      // The characters leave one by one as the rolls fall.
      EXPECT_NE(recorded.front().find("\"chars\":6,"), std::string::npos) << recorded.front();
      EXPECT_EQ(recorded[recorded.size() - 2].find("\"chars\":6,"), std::string::npos) << recorded[recorded.size() - 2];

      // The replay from the title's replay item.
      dir.Write("playback.txt", "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 UP=1\n41 UP=0\n50 Z=1\n51 Z=0\n" +
                                    (c.pause == kReplayPaused ? pause : ""));
      const cProcessResult play =
          RunGame(dir.Path(), {"KORVANE_FRAMES=900", "KORVANE_TRACE=" + dir.Path() + "/play.trace",
                               "KORVANE_TRACE_DETAIL=1", "KORVANE_INPUT=" + dir.Path() + "/playback.txt",
                               "KORVANE_ANSWERS=file:roll.rpl4_752"});
      ASSERT_EQ(play.exitCode, 0) << play.output;
      const std::vector<std::string> playLines = dir.Lines("play.trace");
      EXPECT_EQ(PauseMenuFrames(playLines), c.pause == kReplayPaused ? 21 : 0);
      const std::vector<std::string> played = AttemptFrom(playLines, 0, 900);
      ASSERT_EQ(played.size(), recorded.size());
      for (size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "line " << i;
    }();
  }
}

}  // namespace
