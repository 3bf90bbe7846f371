// The menu scenes in the real program on the demo project: scripted keys, the play
// trace and the files written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project_globals.h"
#include "data/system_data.h"
#include "data/user_records.h"
#include "data/world_map.h"
#include "platform/sjis.h"
#include "tests/support/png_reader.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tools/draw_tool/bmp_writer.h"

namespace {

// A framed window of w x h at (x, y): its frame runs one dot outside it in the
// frame colour. True when the frame's four corners have that colour and the dots
// just inside the corners and just outside the frame's sides do not.
::testing::AssertionResult FramedWindowAt(const cPngFrame& f, uint32_t frame, int x, int y, int w, int h) {
  const int l = x - 1, r = x + w, t = y - 1, b = y + h;
  for (auto [px, py] : {std::pair{l, t}, {r, t}, {l, b}, {r, b}})
    if (f.At(px, py) != frame) return ::testing::AssertionFailure() << "no frame at " << px << "," << py;
  for (auto [px, py] : {std::pair{x, y}, {x + w - 1, y + h - 1}, {l - 1, y + h / 2}, {r + 1, y + h / 2}})
    if (f.At(px, py) == frame) return ::testing::AssertionFailure() << "the frame's colour at " << px << "," << py;
  return ::testing::AssertionSuccess();
}

// Whether the w x h areas at (x, y) of two frames are the same dot for dot.
bool SameArea(const cPngFrame& a, const cPngFrame& b, int x, int y, int w, int h) {
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (a.At(px, py) != b.At(px, py)) return false;
  return true;
}

// The frames but for the frame counter in the bottom right corner.
constexpr int kAboveCounter = 460;

// A two-answer question of 7 characters an answer centred on x at y (16-dot rows,
// one cell before the answers for the cursor), shown in two frames: in `first` its
// cursor stands on the first answer, in `second` on the second one; the answers
// are the same.
::testing::AssertionResult CursorOnFirstThenSecondAnswer(const cPngFrame& first, const cPngFrame& second, int x,
                                                         int y) {
  const int left = x - 64;
  if (!SameArea(first, second, left + 16, y, 112, 32)) return ::testing::AssertionFailure() << "the answers differ";
  for (int row : {0, 1})
    if (SameArea(first, second, left, y + 16 * row, 16, 16))
      return ::testing::AssertionFailure() << "the cursor cell of answer " << row << " is the same in both";
  return ::testing::AssertionSuccess();
}

// A demo project and a run of the game in it with a key script.
class MenuScenesRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeDemoProject(m_dir.Path())); }

  cProcessResult Run(const std::string& script, int frames, const std::vector<std::string>& extra = {}) {
    m_dir.Write("keys.txt", script);
    std::vector<std::string> env = FrameLimitControl(frames);
    env.insert(env.end(), {"KORVANE_INPUT=keys.txt", "KORVANE_TRACE=trace.txt", "KORVANE_DUMP=dump"});
    env.insert(env.end(), extra.begin(), extra.end());
    return RunGame(m_dir.Path(), env);
  }
  std::vector<std::string> Trace() const {
    std::vector<std::string> lines;
    if (!m_dir.Exists("trace.txt")) return lines;
    const std::vector<unsigned char> bytes = m_dir.Read("trace.txt");
    std::string line;
    for (unsigned char c : bytes) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    return lines;
  }
  // The trace's events other than the per-frame lines of stage play.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& l : Trace())
      if (l.find("\"ev\"") != std::string::npos) events.push_back(l);
    return events;
  }
  // Writes a save record into the project as the game would (its definitions are
  // checked against the project's database).
  void WriteSave(cSaveData& save, const std::string& relPath) {
    std::filesystem::current_path(m_dir.Path());
    std::filesystem::create_directories(std::filesystem::path(m_dir.Path()) / "user_data" / "story");
    std::filesystem::create_directories(std::filesystem::path(m_dir.Path()) / "user_data" / "challenge");
    ASSERT_EQ(Database.Load(), 1);
    ASSERT_EQ(save.Save(relPath.c_str()), 1);
  }
  // A frame the run dumped (KORVANE_DUMP_FRAMES); empty when it was not dumped.
  cPngFrame Dumped(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "/dump/frame-%06d.png", frame);
    return ReadPngFrame(m_dir.Path() + name);
  }
  bool Traced(const std::string& text) const {
    for (const std::string& l : Trace())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  cTempDir m_dir{false};
};

TEST_F(MenuScenesRun, TheGameStartsAtTheTitleAndItsExitItemEndsItWithCodeZero) {
  // Up from the first item wraps to the last one, the exit.
  cProcessResult r = Run("20 UP=1\n21 UP=0\n25 Z=1\n26 Z=0\n", kUntilTheGameEnds, {"KORVANE_DUMP_FRAMES=19,22"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          R"({"f":1,"ev":"mode","from":-1,"to":0})",
                          R"({"f":1,"ev":"bgm","kind":0,"n":1})",
                          R"({"f":20,"ev":"se","n":0})",
                          R"({"f":25,"ev":"se","n":1})",
                      }));
  // The 32-dot cursor beside the menu at x 192 left its first row (y 240) for the
  // last (y 432); the rows between stay as they were.
  const cPngFrame first = Dumped(19), last = Dumped(22);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(last.Empty());
  EXPECT_FALSE(SameArea(first, last, 192, 240, 32, 32));
  EXPECT_FALSE(SameArea(first, last, 192, 432, 32, 32));
  EXPECT_TRUE(SameArea(first, last, 192, 272, 32, 160));
}

TEST_F(MenuScenesRun, ANewStoryWalksTheMapAndEntersTheStageAfterTheQuestion) {
  const char* script =
      "20 Z=1\n21 Z=0\n"
      // into the rock above the start (the figure only turns), right, and back
      "60 UP=1\n61 UP=0\n70 RIGHT=1\n71 RIGHT=0\n80 LEFT=1\n81 LEFT=0\n"
      // on the stage, button 3 shows its ranking window
      "85 C=1\n86 C=0\n"
      // the stage under the figure waits for button 1; the question starts on "not now"
      "90 Z=1\n91 Z=0\n100 UP=1\n101 UP=0\n110 Z=1\n111 Z=0\n";
  cProcessResult r = Run(script, 140, {"KORVANE_DUMP_FRAMES=65,75,88,95,105"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // On the stage (frame 65): the lives window, 16 x (digits + 1) wide, at the
  // right (621 - w, 17), 20 high; the stage's title ("はじまりの草原", 7
  // characters, no best result yet) 16 a character wide, centred on x 304 at y 204.
  // One cell right (frame 75) there is no title.
  const cPngFrame onStage = Dumped(65);
  const cPngFrame offStage = Dumped(75);
  ASSERT_FALSE(onStage.Empty());
  ASSERT_FALSE(offStage.Empty());
  const uint32_t frame = onStage.At(588, 16);
  EXPECT_TRUE(FramedWindowAt(onStage, frame, 589, 17, 32, 20));
  EXPECT_TRUE(FramedWindowAt(onStage, frame, 304 - 56, 204, 112, 16));
  EXPECT_TRUE(FramedWindowAt(offStage, frame, 589, 17, 32, 20));
  EXPECT_FALSE(FramedWindowAt(offStage, frame, 304 - 56, 204, 112, 16));
  // Button 3 shows the stage's ranking window, 270 x 350 inside its frame at
  // (367, 64) (frame 88). The question (frames 95 and 105), 128 x 32 centred on
  // x 304 at y 260, opens on "not now"; up moves its cursor to the first answer.
  const cPngFrame ranking = Dumped(88), asked = Dumped(95), answered = Dumped(105);
  ASSERT_FALSE(ranking.Empty());
  ASSERT_FALSE(asked.Empty());
  ASSERT_FALSE(answered.Empty());
  EXPECT_TRUE(FramedWindowAt(ranking, frame, 368, 65, 270, 350));
  EXPECT_FALSE(FramedWindowAt(onStage, frame, 368, 65, 270, 350));
  EXPECT_TRUE(FramedWindowAt(answered, frame, 240, 260, 128, 32));
  EXPECT_FALSE(FramedWindowAt(ranking, frame, 240, 260, 128, 32));
  EXPECT_TRUE(CursorOnFirstThenSecondAnswer(answered, asked, 304, 260));
  EXPECT_TRUE(Traced(R"({"f":31,"ev":"mode","from":0,"to":1})"));
  EXPECT_TRUE(Traced(R"({"f":31,"ev":"bgm","kind":1,"n":0})"));
  EXPECT_TRUE(Traced(R"({"f":85,"ev":"se","n":6})"));
  EXPECT_TRUE(Traced(R"({"f":91,"ev":"se","n":1})"));
  EXPECT_TRUE(Traced(R"({"f":121,"ev":"mode","from":1,"to":4})"));
  EXPECT_FALSE(m_dir.ReportContains("MessageBox"));
}

TEST_F(MenuScenesRun, TheMapMenuSavesToASlotAndTheTitleContinuesFromItOnTheSameCell) {
  const char* script =
      // a new story, one cell right of the first stage, cancel opens the menu
      "20 Z=1\n21 Z=0\n50 RIGHT=1\n51 RIGHT=0\n60 X=1\n61 X=0\n"
      // save, slot 1, the question starts on "not now": up, confirm
      "90 Z=1\n91 Z=0\n100 Z=1\n101 Z=0\n110 UP=1\n111 UP=0\n120 Z=1\n121 Z=0\n"
      // back to the menu, down to "to the title", yes
      "130 X=1\n131 X=0\n140 DOWN=1\n141 DOWN=0\n150 DOWN=1\n151 DOWN=0\n160 DOWN=1\n161 DOWN=0\n"
      "170 Z=1\n171 Z=0\n180 UP=1\n181 UP=0\n190 Z=1\n191 Z=0\n"
      // continue, slot 1
      "220 DOWN=1\n221 DOWN=0\n230 Z=1\n231 Z=0\n240 Z=1\n241 Z=0\n"
      // button 1 where the game was saved finds no stage; one cell left it does
      "270 Z=1\n271 Z=0\n280 LEFT=1\n281 LEFT=0\n290 Z=1\n291 Z=0\n";
  cProcessResult r = Run(script, 300, {"KORVANE_DUMP_FRAMES=59,115,125,175,185,235,265"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* line : {R"({"f":71,"ev":"mode","from":1,"to":2})", R"({"f":120,"ev":"se","n":5})",
                           R"({"f":120,"ev":"file","path":"user_data\\story\\Story01.dat"})",
                           R"({"f":201,"ev":"mode","from":2,"to":0})", R"({"f":251,"ev":"mode","from":0,"to":1})",
                           R"({"f":291,"ev":"se","n":1})"})
    EXPECT_TRUE(Traced(line)) << line;
  EXPECT_FALSE(Traced(R"({"f":271,"ev":"se","n":1})"));
  const cPngFrame opened = Dumped(59), asked = Dumped(115), saved = Dumped(125), leaving = Dumped(175),
                  leave = Dumped(185), listed = Dumped(235), continued = Dumped(265);
  for (const cPngFrame* f : {&opened, &asked, &saved, &leaving, &leave, &listed, &continued})
    ASSERT_FALSE(f->Empty());
  // The save list's rows of 16 from (152, 160): slot 1's number at x 168, its date
  // from x 216. The date appears once the slot is written (the question, frame 115,
  // against the list after it, 125); the title's list (235) shows the rows as the
  // menu's list did.
  EXPECT_TRUE(SameArea(asked, saved, 168, 160, 48, 15));
  EXPECT_FALSE(SameArea(asked, saved, 216, 160, 256, 15));
  EXPECT_TRUE(SameArea(saved, listed, 152, 160, 320, 160));
  // The title question, centred on x 320 at y 224, opens on "not now" (175); up
  // moves the cursor to "to the title" (185).
  EXPECT_TRUE(CursorOnFirstThenSecondAnswer(leave, leaving, 320, 224));
  // Continued, the map shows the figure on the cell where the menu was opened: the
  // view, centred on it, is the same but for the figure's own cell (288, 224),
  // where its walking picture may show another step.
  EXPECT_TRUE(SameArea(opened, continued, 0, 0, 640, 224));
  EXPECT_TRUE(SameArea(opened, continued, 0, 224, 288, 32));
  EXPECT_TRUE(SameArea(opened, continued, 320, 224, 320, 32));
  EXPECT_TRUE(SameArea(opened, continued, 0, 256, 640, kAboveCounter - 256));
  cProcessResult dump = RunProgram("korvane-data", {"dump", "user_data/story/Story01.dat"}, m_dir.Path());
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  for (const char* field : {"nMapX = 10", "nMapY = 7", "nMapDir = 3", "nSlot = 0"})
    EXPECT_NE(dump.output.find(field), std::string::npos) << field;
}

// After a save to the slot numbered 6 the save list opens with that slot at its top
// under the cursor, showing slots 6 to 15. Against the list as it first opened
// (slots 1 to 10, none saved), the number of every row changed, and of the dates
// only the top row's: slot 6's, just written.
TEST_F(MenuScenesRun, TheSaveListOpensAtTheSlotSavedLast) {
  const char* script =
      // a new story, the menu, save: the list from slot 1 (frame 95)
      "20 Z=1\n21 Z=0\n60 X=1\n61 X=0\n90 Z=1\n91 Z=0\n"
      // down to slot 6, confirm, up to "save", confirm: slot 6 written
      "100 DOWN=1\n101 DOWN=0\n110 DOWN=1\n111 DOWN=0\n120 DOWN=1\n121 DOWN=0\n130 DOWN=1\n131 DOWN=0\n"
      "140 DOWN=1\n141 DOWN=0\n150 Z=1\n151 Z=0\n160 UP=1\n161 UP=0\n170 Z=1\n171 Z=0\n"
      // back to the menu and save again: the list as it opens now (frame 195)
      "180 X=1\n181 X=0\n190 Z=1\n191 Z=0\n";
  cProcessResult r = Run(script, 200, {"KORVANE_DUMP_FRAMES=95,195"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Traced(R"({"f":170,"ev":"file","path":"user_data\\story\\Story06.dat"})"));
  const cPngFrame first = Dumped(95);
  const cPngFrame again = Dumped(195);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(again.Empty());
  // Rows of 16 from (152, 160): the number at x + 16, the date at x + 64; the
  // separator under each row is left out.
  auto differs = [&](int row, int from, int to) {
    for (int y = 160 + 16 * row; y < 160 + 16 * row + 15; ++y)
      for (int x = from; x < to; ++x)
        if (first.At(x, y) != again.At(x, y)) return true;
    return false;
  };
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(differs(row, 168, 216));
    EXPECT_EQ(differs(row, 216, 472), row == 0);
  }
}

// In image mode the title menu shows one strip of GameMode.bmp per item beside a
// 32-dot column for the cursor, centred on x 320: with a picture 200 wide the menu
// stands at 288 - 100 = 188 and its strips cover x 220 to 419. The title and the
// strips are one colour each, so a dot tells which it shows.
TEST_F(MenuScenesRun, TheTitlesImageMenuIsCentredByItsPicturesWidth) {
  m_dir.Write("bmp/Title.bmp", draw_tool::EncodeBmp24(640, 480, std::vector<uint32_t>(640 * 480, 0x204060)));
  m_dir.Write("bmp/GameMode.bmp", draw_tool::EncodeBmp24(200, 32 * 7, std::vector<uint32_t>(200 * 32 * 7, 0xC08040)));
  cEdSystem system;
  const std::string path = m_dir.Path() + "/data/System.dat";
  ASSERT_EQ(system.Load(path.c_str()), 1);
  system.bTitleMenuCentre = 1;
  ASSERT_EQ(system.Save(path.c_str()), 1);
  cProcessResult r = Run("", 30, {"KORVANE_DUMP_FRAMES=28"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const cPngFrame f = Dumped(28);
  ASSERT_FALSE(f.Empty());
  const uint32_t title = f.At(5, 5), strip = f.At(320, 288);
  ASSERT_NE(title, strip);
  // Rows 1 and 6 of the seven items (the cursor stands on row 0).
  for (int y : {240 + 32 + 16, 240 + 32 * 6 + 16}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(f.At(219, y), title);
    EXPECT_EQ(f.At(220, y), strip);
    EXPECT_EQ(f.At(419, y), strip);
    EXPECT_EQ(f.At(420, y), title);
  }
  EXPECT_EQ(f.At(320, 240 + 32 * 7 + 8), title);  // below the last row
}

// A System.dat whose menus hold an item beyond the scene's own, shown where the
// scene's last item is hidden: the title's eighth item is not offered (up from the
// first item wraps to the options instead of ending the game), and the world-map
// menu's sixth is not either (up from the first item wraps to "back", which
// returns to the map, instead of leaving the menu deaf to every key).
TEST_F(MenuScenesRun, MenuItemsBeyondTheScenesOwnAreNotOffered) {
  cEdSystem system;
  const std::string path = m_dir.Path() + "/data/System.dat";
  ASSERT_EQ(system.Load(path.c_str()), 1);
  cEdMenuItem extra;
  extra.bShow = 1;
  extra.strCaption = "EXTRA";
  system.TitleMenu.At(cEdSystem::kTitleMenu - 1).bShow = 0;
  system.TitleMenu.push_back(extra);
  system.WorldMapMenu.At(cEdSystem::kWorldMapMenu - 1).bShow = 0;
  system.WorldMapMenu.push_back(extra);
  system.WorldMapMenu.push_back(extra);
  ASSERT_EQ(system.Save(path.c_str()), 1);

  cProcessResult title = Run("20 UP=1\n21 UP=0\n25 Z=1\n26 Z=0\n", 60);
  EXPECT_EQ(title.exitCode, 0) << title.output;
  EXPECT_TRUE(Traced(R"({"f":36,"ev":"mode","from":0,"to":5})"));
  EXPECT_TRUE(m_dir.ReportContains("TitleMenu has 8 entries, 7 expected; entries 7 to 7 are left out"));
  EXPECT_TRUE(m_dir.ReportContains("WorldMapMenu has 6 entries, 4 expected; entries 4 to 5 are left out"));

  // A new story, cancel opens the map's menu (frame 71), up and confirm.
  cProcessResult map = Run("20 Z=1\n21 Z=0\n60 X=1\n61 X=0\n90 UP=1\n91 UP=0\n100 Z=1\n101 Z=0\n", 140);
  EXPECT_EQ(map.exitCode, 0) << map.output;
  EXPECT_TRUE(Traced(R"({"f":71,"ev":"mode","from":1,"to":2})"));
  EXPECT_TRUE(Traced(R"({"f":100,"ev":"se","n":1})"));
  EXPECT_TRUE(Traced(R"("from":2,"to":1})"));
}

// The map's ranking window (button 3) names the genre key under its last place
// only where the key changes the genre, and only there does the key sound: a
// story ranking of genre flags 1, 0, 0, 0, 0, 1, 1 ranks one of the five genres.
TEST_F(MenuScenesRun, TheMapsRankingHintsAndSoundsTheGenreKeyOnlyWhereItChangesTheGenre) {
  const std::string path = m_dir.Path() + "/data/System.dat";
  const auto runWith = [&](const cVector<uint8_t>& genres) {
    cEdSystem system;
    EXPECT_EQ(system.Load(path.c_str()), 1);
    system.RankSettings.At(cEdSystem::kStory).bEnable = 1;
    system.RankSettings.At(cEdSystem::kStory).Genres = genres;
    EXPECT_EQ(system.Save(path.c_str()), 1);
    // A new story; on the start cell's stage button 3 shows the ranking, then V.
    cProcessResult r = Run("20 Z=1\n21 Z=0\n65 C=1\n66 C=0\n75 V=1\n76 V=0\n", 90,
                           {"KORVANE_DUMP_FRAMES=80"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Traced(R"({"f":65,"ev":"se","n":6})"));
    return Dumped(80);
  };
  const cPngFrame none = runWith({1, 0, 0, 0, 0});
  EXPECT_FALSE(Traced(R"({"f":75,"ev":"se","n":6})"));
  const cPngFrame beyond = runWith({1, 0, 0, 0, 0, 1, 1});
  EXPECT_FALSE(Traced(R"({"f":75,"ev":"se","n":6})")) << "the genre key sounded without changing the genre";
  const cPngFrame two = runWith({1, 1, 0, 0, 0});
  EXPECT_TRUE(Traced(R"({"f":75,"ev":"se","n":6})"));
  ASSERT_FALSE(none.Empty());
  ASSERT_FALSE(beyond.Empty());
  ASSERT_FALSE(two.Empty());
  // The hint's row, under the twentieth place of the window at (367, 64).
  EXPECT_TRUE(SameArea(none, beyond, 368, 64 + 16 * 21, 270, 16)) << "the hint shown for a key that changes nothing";
  EXPECT_FALSE(SameArea(none, two, 368, 64 + 16 * 21, 270, 16));
}

// Title to the challenge: down twice and confirm.
constexpr const char* kToChallenge = "20 DOWN=1\n21 DOWN=0\n30 DOWN=1\n31 DOWN=0\n40 Z=1\n41 Z=0\n";

TEST_F(MenuScenesRun, TheChallengeListShowsItsRankingAndStartsItsStage) {
  const std::string script = std::string(kToChallenge) + "70 C=1\n71 C=0\n80 Z=1\n81 Z=0\n";
  cProcessResult r = Run(script, 100, {"KORVANE_DUMP_FRAMES=65,75"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Button 3 (frame 70) lays the stage's ranking window, 270 x 350 inside its frame
  // at (292, 108), over the list's high-score column.
  const cPngFrame list = Dumped(65), ranking = Dumped(75);
  ASSERT_FALSE(list.Empty());
  ASSERT_FALSE(ranking.Empty());
  const uint32_t frame = ranking.At(292, 108);
  EXPECT_TRUE(FramedWindowAt(ranking, frame, 293, 109, 270, 350));
  EXPECT_FALSE(FramedWindowAt(list, frame, 293, 109, 270, 350));
  EXPECT_TRUE(SameArea(list, ranking, 0, 0, 290, kAboveCounter));  // the list beside it stays
  for (const char* line : {R"({"f":51,"ev":"mode","from":0,"to":3})", R"({"f":51,"ev":"bgm","kind":2,"n":0})",
                           R"({"f":70,"ev":"se","n":6})", R"({"f":80,"ev":"se","n":1})",
                           R"({"f":91,"ev":"mode","from":3,"to":4})"})
    EXPECT_TRUE(Traced(line)) << line;
  EXPECT_FALSE(m_dir.ReportContains("MessageBox"));
}

TEST_F(MenuScenesRun, AMissingChallengeStageIsRefusedAndTheListStays) {
  std::remove((m_dir.Path() + "/data/stg4/c01-1.stg4_752").c_str());
  // Refused, then cancel to the title, whose cursor waits on the challenge item.
  const std::string script = std::string(kToChallenge) + "80 Z=1\n81 Z=0\n90 X=1\n91 X=0\n130 Z=1\n131 Z=0\n";
  cProcessResult r = Run(script, 150, {"KORVANE_DUMP_FRAMES=75,85"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The list after the refusal is the list before it.
  const cPngFrame before = Dumped(75), after = Dumped(85);
  ASSERT_FALSE(before.Empty());
  ASSERT_FALSE(after.Empty());
  EXPECT_TRUE(SameArea(before, after, 0, 0, 640, kAboveCounter));
  for (const char* line : {R"({"f":80,"ev":"se","n":3})", R"({"f":90,"ev":"se","n":2})",
                           R"({"f":101,"ev":"mode","from":3,"to":0})", R"({"f":141,"ev":"mode","from":0,"to":3})"})
    EXPECT_TRUE(Traced(line)) << line;
  EXPECT_FALSE(Traced(R"("to":4)"));
  EXPECT_TRUE(m_dir.ReportContains(SJ("ステージファイル data\\stg4\\c01-1.stg4 が読み込めません！")));
  EXPECT_NE(r.output.find("korvane: ステージファイル data\\stg4\\c01-1.stg4 が読み込めません！"), std::string::npos)
      << r.output;
}

TEST_F(MenuScenesRun, ChallengeRecordsWithoutEntriesOpenTheList) {
  cSaveData record;
  record.Reset();
  record.ChallengeRecords.clear();
  WriteSave(record, "user_data\\challenge\\Challenge.dat");
  cProcessResult r = Run(std::string(kToChallenge) + "80 Z=1\n81 Z=0\n", 100);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Traced(R"({"f":91,"ev":"mode","from":3,"to":4})"));
}

// A challenge record of a newer program is refused as a story slot of one is: the
// title stays, the player is told, and the file stays as it was. Something else
// in its place whose first word is as high (a text) is damaged: moved aside, and
// the challenge opens.
TEST_F(MenuScenesRun, AChallengeRecordOfANewerVersionKeepsTheTitle) {
  cSaveData record;
  record.Reset();
  WriteSave(record, "user_data\\challenge\\Challenge.dat");
  std::vector<unsigned char> later = m_dir.Read("user_data/challenge/Challenge.dat");
  later[0] = 753 & 0xFF;
  later[1] = 753 >> 8;
  const std::string text = "version 1847621997\n";
  for (const bool isLater : {true, false}) {
    SCOPED_TRACE(isLater ? "a later program's record" : "a text");
    const std::vector<unsigned char> bytes = isLater ? later : std::vector<unsigned char>(text.begin(), text.end());
    m_dir.Write("user_data/challenge/Challenge.dat", bytes);
    cProcessResult r = Run(kToChallenge, 100);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Traced(R"({"f":40,"ev":"se","n":3})"), isLater);
    EXPECT_EQ(Traced(R"("to":3)"), !isLater);
    EXPECT_EQ(m_dir.ReportContains(SJ(
                  "チャレンジの記録 user_data\\challenge\\Challenge.dat は新しいバージョンで保存されているため読み込めません！")),
              isLater);
    EXPECT_EQ(m_dir.Read(isLater ? "user_data/challenge/Challenge.dat" : "user_data/challenge/Challenge.dat.bak"),
              bytes);
    EXPECT_EQ(m_dir.Exists("user_data/challenge/Challenge.dat.bak"), !isLater);
  }
}

TEST_F(MenuScenesRun, OptionsChangeTheVolumeCancelAndKeepItAndTakeTheName) {
  const char* script =
      // up twice from the first item wraps to the options
      "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 Z=1\n41 Z=0\n"
      // the volume (third item): up and cancel (7 again), then down and keep (6)
      "70 DOWN=1\n71 DOWN=0\n80 DOWN=1\n81 DOWN=0\n90 Z=1\n91 Z=0\n100 UP=1\n101 UP=0\n110 X=1\n111 X=0\n"
      "120 Z=1\n121 Z=0\n130 DOWN=1\n131 DOWN=0\n140 Z=1\n141 Z=0\n"
      // the name, then back to the title
      "150 DOWN=1\n151 DOWN=0\n160 DOWN=1\n161 DOWN=0\n170 Z=1\n171 Z=0\n180 DOWN=1\n181 DOWN=0\n190 Z=1\n191 Z=0\n";
  cProcessResult r = Run(script, 230, {"KORVANE_ANSWERS=text:KOR", "KORVANE_DUMP_FRAMES=85,105,115,135,185"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The values stand at x 208 in rows of 16 from y 96: the volume's (row 2) shows 7
  // before editing (frame 85), 8 after up (105), 7 again after cancel (115) and 6
  // after down (135); the name's (row 4) shows the name taken (185).
  const cPngFrame before = Dumped(85), up = Dumped(105), cancelled = Dumped(115), down = Dumped(135),
                  named = Dumped(185);
  for (const cPngFrame* f : {&before, &up, &cancelled, &down, &named}) ASSERT_FALSE(f->Empty());
  EXPECT_FALSE(SameArea(before, up, 208, 128, 32, 16));
  EXPECT_TRUE(SameArea(before, cancelled, 208, 128, 32, 16));
  EXPECT_FALSE(SameArea(before, down, 208, 128, 32, 16));
  EXPECT_FALSE(SameArea(up, down, 208, 128, 32, 16));
  EXPECT_FALSE(SameArea(before, named, 208, 160, 64, 16));
  for (const char* line : {R"({"f":51,"ev":"mode","from":0,"to":5})", R"({"f":110,"ev":"se","n":2})",
                           R"({"f":200,"ev":"file","path":"user_data\\Option.dat"})",
                           R"({"f":201,"ev":"mode","from":5,"to":0})", R"({"f":201,"ev":"bgm","kind":0,"n":1})"})
    EXPECT_TRUE(Traced(line)) << line;
  cProcessResult dump = RunProgram("korvane-data", {"dump", "user_data/Option.dat"}, m_dir.Path());
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  for (const char* field : {"nVolume = 6", "strName = \"KOR\"", "nPaletteSet = 0", "bMusic = 1"})
    EXPECT_NE(dump.output.find(field), std::string::npos) << field << "\n" << dump.output;
}

// The title and the options share music 1, so the options ask for none when they
// open. The music switch (second item) takes effect when the options close, not
// while they show: switched on there, the title asks for its music again on its
// first frame (121), which starts it. Edited and kept as it was, nothing is asked
// for: the title's music plays on.
TEST_F(MenuScenesRun, MusicSwitchedOnInTheOptionsStartsWhenTheyClose) {
  const std::string path = m_dir.Path() + "/data/System.dat";
  cEdSystem system;
  ASSERT_EQ(system.Load(path.c_str()), 1);
  system.SceneBgm.At(3) = system.SceneBgm.At(0);
  ASSERT_EQ(system.Save(path.c_str()), 1);
  for (const bool switchOn : {true, false}) {
    SCOPED_TRACE(switchOn ? "switched on" : "left on");
    cOptionData options;
    options.bMusic = switchOn ? 0 : 1;
    std::filesystem::current_path(m_dir.Path());
    ASSERT_EQ(options.Save("user_data\\Option.dat"), 1);
    // To the options, the music item, edit (up: off to on), keep, and back.
    const std::string script = std::string("20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 Z=1\n41 Z=0\n") +
                               "70 DOWN=1\n71 DOWN=0\n80 Z=1\n81 Z=0\n" + (switchOn ? "90 UP=1\n91 UP=0\n" : "") +
                               "100 Z=1\n101 Z=0\n110 X=1\n111 X=0\n";
    cProcessResult r = Run(script, 130);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> expected = {
        R"({"f":1,"ev":"mode","from":-1,"to":0})", R"({"f":1,"ev":"bgm","kind":0,"n":1})",
        R"({"f":20,"ev":"se","n":0})",             R"({"f":30,"ev":"se","n":0})",
        R"({"f":40,"ev":"se","n":1})",             R"({"f":51,"ev":"mode","from":0,"to":5})",
        R"({"f":70,"ev":"se","n":0})",             R"({"f":80,"ev":"se","n":1})",
    };
    if (switchOn) expected.push_back(R"({"f":90,"ev":"se","n":0})");
    for (const char* e : {R"({"f":100,"ev":"se","n":1})", R"({"f":110,"ev":"se","n":2})",
                          R"({"f":120,"ev":"file","path":"user_data\\Option.dat"})",
                          R"({"f":121,"ev":"mode","from":5,"to":0})"})
      expected.push_back(e);
    if (switchOn) expected.push_back(R"({"f":121,"ev":"bgm","kind":0,"n":1})");
    EXPECT_EQ(Events(), expected);
  }
}

TEST_F(MenuScenesRun, UpAndDownHeldTogetherLeaveAnOptionValueAsItWas) {
  const char* script =
      "20 UP=1\n21 UP=0\n30 UP=1\n31 UP=0\n40 Z=1\n41 Z=0\n"
      // the volume (7): up and down pressed in the same frame, kept; then back
      "70 DOWN=1\n71 DOWN=0\n80 DOWN=1\n81 DOWN=0\n90 Z=1\n91 Z=0\n100 UP=1\n100 DOWN=1\n101 UP=0\n"
      "101 DOWN=0\n110 Z=1\n111 Z=0\n120 X=1\n121 X=0\n";
  cProcessResult r = Run(script, 160);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Traced(R"({"f":131,"ev":"mode","from":5,"to":0})"));
  cProcessResult dump = RunProgram("korvane-data", {"dump", "user_data/Option.dat"}, m_dir.Path());
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_NE(dump.output.find("nVolume = 7"), std::string::npos) << dump.output;
}

// Continue from slot 1 (the title's second item, the first slot).
constexpr const char* kContinueSlot1 = "20 DOWN=1\n21 DOWN=0\n30 Z=1\n31 Z=0\n40 Z=1\n41 Z=0\n";

TEST_F(MenuScenesRun, ASlotWithAPositionBeyondTheMapStartsOnTheStartCell) {
  cSaveData slot;
  slot.Reset();
  WriteSave(slot, "user_data\\story\\Story01.dat");
  // The record writes itself inside the map: the cell is put beyond it in the
  // bytes (the version word and the field count, then bCarry, nMapX, nMapY).
  std::vector<unsigned char> bytes = m_dir.Read("user_data/story/Story01.dat");
  ASSERT_GT(bytes.size(), 20u);
  const unsigned char far[8] = {0xF4, 0x01, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF};  // 500, -3
  std::copy(far, far + 8, bytes.begin() + 12);
  m_dir.Write("user_data/story/Story01.dat", bytes);
  // On the start cell stands the first stage: button 1 brings its question.
  const std::string script = std::string(kContinueSlot1) + "80 Z=1\n81 Z=0\n";
  cProcessResult r = Run(script, 100, {"KORVANE_DUMP_FRAMES=75,95"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // On the map (frame 75) the first stage's title window, 112 x 16 centred on x 304
  // at y 204; after button 1 (95) its question, 128 x 32 at y 260.
  const cPngFrame map = Dumped(75), asked = Dumped(95);
  ASSERT_FALSE(map.Empty());
  ASSERT_FALSE(asked.Empty());
  const uint32_t frame = map.At(588, 16);  // the lives window's frame
  EXPECT_TRUE(FramedWindowAt(map, frame, 304 - 56, 204, 112, 16));
  EXPECT_FALSE(FramedWindowAt(map, frame, 240, 260, 128, 32));
  EXPECT_TRUE(FramedWindowAt(asked, frame, 240, 260, 128, 32));
  EXPECT_TRUE(Traced(R"({"f":51,"ev":"mode","from":0,"to":1})"));
  EXPECT_TRUE(Traced(R"({"f":81,"ev":"se","n":1})"));
  EXPECT_FALSE(m_dir.ReportContains("MessageBox"));
}

TEST_F(MenuScenesRun, AnEmptySlotIsRefused) {
  cProcessResult r = Run(kContinueSlot1, 60);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Traced(R"({"f":40,"ev":"se","n":3})"));
  EXPECT_FALSE(Traced(R"("to":1)"));
}

// The demo's world map changed by f and written back.
template <class F>
void ChangeWorldMap(const std::string& folder, F f) {
  cEdWorldMap map;
  const std::string path = folder + "/data/WorldMap.dat";
  ASSERT_EQ(map.Load(path.c_str()), 1);
  f(map);
  ASSERT_EQ(map.Save(path.c_str()), 1);
}

TEST_F(MenuScenesRun, AnAutomaticStageThatCannotBeLoadedLeavesTheMapUsable) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    ASSERT_TRUE(MakeDemoProject(m_dir.Path()));
    ChangeWorldMap(m_dir.Path(), [&](cEdWorldMap& map) {
      map.Events[0].Stages[0].bNoAutoStart = 0;
      map.Events[0].Stages[0].strFile = damaged ? "data\\stg4\\bad-1.stg4" : "data\\stg4\\none-1.stg4";
    });
    // A stage file from a version with a trailer, cut short.
    m_dir.Write("data/stg4/bad-1.stg4_752", std::vector<unsigned char>{0xF0, 0x02, 0, 0, 1, 2, 3});
    // A new story: the stage under the figure cannot start; the figure walks and
    // the menu opens.
    cProcessResult r = Run("20 Z=1\n21 Z=0\n60 RIGHT=1\n61 RIGHT=0\n70 X=1\n71 X=0\n", 100);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Traced(R"({"f":60,"ev":"se","n":0})"));
    EXPECT_TRUE(Traced(R"({"f":70,"ev":"se","n":4})"));
    EXPECT_TRUE(Traced(R"({"f":81,"ev":"mode","from":1,"to":2})"));
    EXPECT_FALSE(Traced(R"("to":4)"));
    // The player's message goes to standard error too, and the report log says
    // where the damaged file ends.
    const std::string name = damaged ? "bad-1" : "none-1";
    EXPECT_NE(r.output.find("korvane: ステージファイル data\\stg4\\" + name + ".stg4 が読み込めません！"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(m_dir.ReportContains("data\\stg4\\bad-1.stg4_752 : offset 4 : field count: 4 bytes expected, 3 remain"),
              damaged);
    EXPECT_EQ(m_dir.ReportContains(SJ("ステージファイル data\\stg4\\bad-1.stg4_752 が破損しています！")), damaged);
  }
}

TEST_F(MenuScenesRun, AWorldMapWithoutEventsCanBeWalked) {
  ChangeWorldMap(m_dir.Path(), [](cEdWorldMap& map) { map.Events.clear(); });
  cProcessResult r = Run("20 Z=1\n21 Z=0\n60 RIGHT=1\n61 RIGHT=0\n70 Z=1\n71 Z=0\n80 X=1\n81 X=0\n", 100);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Traced(R"({"f":60,"ev":"se","n":0})"));
  EXPECT_FALSE(Traced(R"({"f":70,"ev":"se","n":1})"));
  EXPECT_TRUE(Traced(R"({"f":91,"ev":"mode","from":1,"to":2})"));
}

TEST_F(MenuScenesRun, AMissingTitlePictureIsNamedAndTheGameCloses) {
  std::remove((m_dir.Path() + "/bmp/Title.bmp").c_str());
  cProcessResult r = Run("", kUntilTheGameEnds);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_TRUE(m_dir.ReportContains(SJ("bmp\\Title.bmp の読み込みに失敗！")));
}

TEST_F(MenuScenesRun, TheTitlesFileItemsStayOnTheTitleWhenNothingCanBePlayed) {
  // A stage file from a version with a trailer, cut short.
  m_dir.Write("data/stg4/bad-1.stg4_752", std::vector<unsigned char>{0xF0, 0x02, 0, 0, 1, 2, 3});
  m_dir.Write("user_data/rpl4/bad.rpl4_752", std::vector<unsigned char>{0xF0, 0x02, 0, 0, 1, 2, 3});
  struct Case {
    const char* name;
    int downs;            // from the first item: 3 stage file, 4 replay
    const char* answers;
    bool plays;
    const char* said;     // on standard error (UTF-8), when the file is refused
  };
  const Case cases[] = {
      {"stage file dialog cancelled", 3, "cancel", false, nullptr},
      {"damaged stage file", 3, "file:bad-1.stg4_752,ok", false,
       "ステージファイル data\\stg4\\bad-1.stg4_752 が破損しています！"},
      {"replay dialog cancelled", 4, "cancel", false, nullptr},
      {"damaged replay file", 4, "file:bad.rpl4_752,ok", false,
       "リプレイファイル user_data\\rpl4\\bad.rpl4_752 の読み込みに失敗しました！"},
      {"good stage file", 3, "file:w01-1.stg4_752", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    int f = 20;
    for (int i = 0; i < c.downs; ++i, f += 10)
      script += std::to_string(f) + " DOWN=1\n" + std::to_string(f + 1) + " DOWN=0\n";
    script += std::to_string(f) + " Z=1\n" + std::to_string(f + 1) + " Z=0\n";
    // Then on to the exit item (the last), which ends the game in order.
    f += 10;
    for (int i = c.downs; i < 6; ++i, f += 10)
      script += std::to_string(f) + " DOWN=1\n" + std::to_string(f + 1) + " DOWN=0\n";
    script += std::to_string(f) + " Z=1\n" + std::to_string(f + 1) + " Z=0\n";
    cProcessResult r = Run(script, 400, {std::string("KORVANE_ANSWERS=") + c.answers});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Traced(R"("from":0,"to":4)"), c.plays);
    EXPECT_EQ(r.output.find("korvane: ") != std::string::npos, c.said != nullptr) << r.output;
    if (c.said) {
      EXPECT_NE(r.output.find(std::string("korvane: ") + c.said), std::string::npos) << r.output;
      EXPECT_TRUE(m_dir.ReportContains(plat::Utf8ToSjis(c.said)));
    }
  }
}

TEST_F(MenuScenesRun, ProgressFromASlotOpensTheNextStageOnTheMap) {
  for (const int cleared : {0, 1}) {
    SCOPED_TRACE(cleared ? "stage 1 cleared" : "nothing cleared");
    cSaveData slot;
    slot.Reset();
    slot.nMapX = 9;
    slot.nMapY = 7;
    slot.Flags[1] = cleared;
    WriteSave(slot, "user_data\\story\\Story01.dat");
    // Two cells right of the start stands stage 2, offered once stage 1 is cleared.
    const std::string script =
        std::string(kContinueSlot1) + "80 RIGHT=1\n81 RIGHT=0\n90 RIGHT=1\n91 RIGHT=0\n100 Z=1\n101 Z=0\n";
    cProcessResult r = Run(script, 110, {"KORVANE_DUMP_FRAMES=75,105"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Stage 2's question (frame 105), 128 x 32 centred on x 304 at y 260, comes
    // only when it is offered; on the start cell (75) there is none.
    const cPngFrame start = Dumped(75), there = Dumped(105);
    ASSERT_FALSE(start.Empty());
    ASSERT_FALSE(there.Empty());
    const uint32_t frame = start.At(588, 16);  // the lives window's frame
    EXPECT_FALSE(FramedWindowAt(start, frame, 240, 260, 128, 32));
    EXPECT_EQ(FramedWindowAt(there, frame, 240, 260, 128, 32), cleared == 1);
    EXPECT_TRUE(Traced(R"({"f":90,"ev":"se","n":0})"));
    EXPECT_EQ(Traced(R"({"f":101,"ev":"se","n":1})"), cleared == 1);
  }
}

}  // namespace
