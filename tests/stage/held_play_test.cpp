// The held-play loops on their threads, in-process on a fixture stage: a message
// that waits for a key (its delay, a key already held when it opens), timed holds
// that present exactly their frames, messages that run out during a hold, the
// close of the game during a hold (with and without its quit message), a thread
// that cannot start, the ranking window's genres, and the commands that hold play
// (messages, game waits, effects and pictures).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/base/play_trace.h"
#include "app/base/shell_globals.h"
#include "app/base/thread.h"
#include "app/main_window.h"
#include "app/svc/input.h"
#include "app/svc/mode_manager.h"
#include "chara/block_map.h"
#include "chara/command_handlers.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/present_commands.h"
#include "chara/stage_chara.h"
#include "data/command.h"
#include "draw/play_surfaces.h"
#include "data/project_globals.h"
#include "data/stage_loader.h"
#include "data/user_records.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/scripted_input.h"
#include "platform/sjis.h"
#include "stage/held_play.h"
#include "stage/stage_scene.h"
#include "tools/draw_tool/bmp_writer.h"
#include "tools/draw_tool/sheet_project.h"
#include "platform/rand.h"
#include "tests/stage/stage_run_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/play_stage.h"
#include "tests/support/test_clock.h"
#include "tests/support/fresh_input.h"

namespace {

class HeldPlayThread : public cStageRunTest {
 protected:
  cFreshInput m_input;
  void SetUp() override {
    cStageRunTest::SetUp();
    StartStageRun(0);
    if (HasFatalFailure()) return;
    ModeManager.m_nFrameRate = 60;
    ModeManager.m_nPlayKind = 3;
    ModeManager.m_nPlayCategory = cEdSystem::kStageFile;
    ASSERT_TRUE(FixtureStage().Save("data\\stg4\\held.stg4_752"));
    ASSERT_EQ(LoadStageForPlay("data\\stg4\\held.stg4", 1, &PlayStageData), 1);
    SaveData.SetFileName(StageData.strFilePath);
    SaveData.nPart = 1;
    SaveData.nLives = 3;
    m_scene = std::make_unique<cStageScene>();
    ModeManager.m_pStage = m_scene.get();
    CurrentStage.store(m_scene.get());
    m_scene->Init();
    m_scene->m_nPhase = cStageScene::kPlay;
    PlayTraceRedirect(m_dir->Path() + "/trace.txt");
  }
  void TearDown() override {
    PlayTraceRedirect("");
    plat::EndScriptedInput();
    CurrentStage.store(nullptr);
    ModeManager.m_pStage = nullptr;
    m_scene.reset();
    // The fixture stage's player and characters go with it.
    StageChara.clear();
    Player.clear();
    ItemList.clear();
    cStageRunTest::TearDown();
  }

  // A stage of 20 by 15 cells with the player on the second row.
  virtual cEdStage FixtureStage() const {
    cPlayStage stage(20, 15);
    stage.Map({"", "..P"});
    return stage.Build();
  }

  // Key changes by held frame: (1, "Z=1") is the first frame the loop runs.
  void Script(const std::vector<std::pair<int, std::string>>& changes) {
    std::string text;
    const uint32_t base = FrameNumber();
    for (const auto& c : changes) text += std::to_string(c.first == 0 ? 0 : base + c.first) + " " + c.second + "\n";
    m_dir->Write("input.txt", text);
    std::string error;
    ASSERT_TRUE(plat::LoadScriptedInput(m_dir->Path() + "/input.txt", error)) << error;
  }
  std::vector<std::string> TraceLines() const {
    return m_dir->Lines("trace.txt");
  }
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : TraceLines()) n += l.find(part) != std::string::npos;
    return n;
  }
  int PhaseLines() const { return Count("\"mode\":4,\"phase\""); }

  std::unique_ptr<cStageScene> m_scene;
};

TEST_F(HeldPlayThread, AKeyWaitSkipsItsDelayAndAKeyHeldWhenItOpens) {
  // Confirm is down when the message opens, let go at frame 3, pressed again inside
  // the 10-frame delay at 5 and held past it: only the press at 14 ends the hold.
  Script({{0, "Z=1"}, {3, "Z=0"}, {5, "Z=1"}, {12, "Z=0"}, {14, "Z=1"}});
  const int steps = m_scene->m_nStepCount;
  const uint16_t history = Input.At(0).GetHistory(1, 0);
  m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 0);
  const uint32_t before = FrameNumber();
  ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":1,\"key\":1,\"frames\":0,\"delay\":10"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":13"), 1);
  EXPECT_EQ(PhaseLines(), 13);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":12"), 1);
  EXPECT_EQ(m_scene->m_bButtonLatch, 1);
  // Held frames run no logic, and the play's own input history is the game thread's.
  EXPECT_EQ(m_scene->m_nStepCount, steps);
  EXPECT_EQ(Input.At(0).GetHistory(1, 0), history);
  // 14 held frames, then the rest of the game's frame as a frame of its own.
  EXPECT_EQ(FrameNumber(), before + 15);
}

// Everything of an input entry that a hold's frames could change, as text.
std::string HeldInputPrint(const cInput& in) {
  std::string out = std::to_string(in.m_wDirection) + " " + std::to_string(in.m_wButton) + " " +
                    std::to_string(in.m_wRepeat) + " " + std::to_string(in.m_nPosition) + " " +
                    std::to_string(in.m_bLatch) + " " + std::to_string(in.m_nHoldH) + " " +
                    std::to_string(in.m_nHoldV) + " |";
  for (int ring = 0; ring < 2; ++ring) {
    out += " " + std::to_string(in.m_nHoldHead[ring]) + ":";
    for (int ago = 0; ago < kHoldRingLength; ++ago) out += " " + std::to_string(in.GetHistory(ring, ago));
  }
  out += " |";
  for (int key = 0; key < kKeyHistoryCount; ++key)
    for (const INPUTRUN& run : in.GetSequence(key)) out += " " + std::to_string(run.nState) + "x" + std::to_string(run.nFrames);
  return out;
}

// The hold reads its keys into a copy of the input: the play's own entry, with
// its keys down, its hold rings and its runs of frames, is as the game thread
// left it, whatever the hold read (right held, then the confirm that ends it).
TEST_F(HeldPlayThread, AHoldLeavesThePlaysOwnInputAsItWas) {
  cInput& shared = Input.At(0);
  for (uint16_t word : {1, 1, 4, 8, 8, 8}) {
    shared.m_wDirection = word;
    shared.m_wButton = static_cast<uint16_t>(word << 4);
    shared.RecordHistory();
    shared.UpdateSequences();
  }
  const std::string before = HeldInputPrint(shared);
  Script({{1, "RIGHT=1"}, {2, "X=1"}, {3, "Z=1"}});
  m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 1);
  ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":2}"), 1);
  EXPECT_EQ(HeldInputPrint(Input.At(0)), before);
}

TEST_F(HeldPlayThread, AChainedMessageWaitsForTheHeldKeyToBeLetGo) {
  // No delay after a message that ended with the key: it is still down.
  m_scene->m_bButtonLatch = 1;
  Script({{0, "Z=1"}, {4, "Z=0"}, {6, "Z=1"}});
  m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 1);
  ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":5"), 1);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":12"), 1);
}

TEST_F(HeldPlayThread, TimedHoldsPresentExactlyTheirFrames) {
  const struct {
    int kind, frames, drawn;
  } cases[] = {{cPauseWait::kWait, 30, 30}, {cPauseWait::kMessage, 1, 1}, {cPauseWait::kEffect, 0, 0},
               {cPauseWait::kPicture, -5, 0}};
  int lines = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    m_scene->m_PauseWait.Set(c.kind, 0, c.frames, 1);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
    lines += c.drawn;
    EXPECT_EQ(PhaseLines(), lines);
  }
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":30}"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":1}"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":0}"), 2);
  // A key does nothing to a hold without a key wait.
  EXPECT_EQ(Count("\"ev\":\"se\""), 0);
}

TEST_F(HeldPlayThread, MessagesRunOutDuringAHoldButStayListedUntilPlayDraws) {
  // A game wait's own entry counts in held frames; a window that does not count
  // while held keeps its time.
  m_scene->m_Messages.emplace_back(0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 30, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  m_scene->m_Messages.emplace_back(0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  cMessage* counting = &m_scene->m_Messages.front();
  cMessage* waiting = &m_scene->m_Messages.back();
  m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, 40, 0);
  ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  ASSERT_EQ(m_scene->m_Messages.size(), 2u);
  EXPECT_EQ(counting->m_bEnded, 1);
  EXPECT_EQ(waiting->m_bEnded, 0);
  EXPECT_EQ(waiting->m_nDisplayTime, 30);
  // The play phase's drawing takes the ended one out.
  m_scene->Draw(1, 0, 1, 1);
  ASSERT_EQ(m_scene->m_Messages.size(), 1u);
  EXPECT_EQ(&m_scene->m_Messages.front(), waiting);
  EXPECT_EQ(waiting->m_nDisplayTime, 29);
}

TEST_F(HeldPlayThread, ADeathIsEndedByPlaysOwnDrawingHoweverManyFramesTheHoldDrew) {
  // A defeated character without a death effect, and a hold without delay that the
  // key ends at once (nothing drawn) or after three drawn frames: the rest of the
  // logic step finds the same list, as a replay whose viewer is slower must.
  for (int press : {1, 4}) {
    SCOPED_TRACE(press);
    StageChara.clear();
    StageChara.emplace_back();
    StageChara.back().m_nKind = 1;
    StageChara.back().m_bDead = 1;
    m_scene->m_bButtonLatch = 0;
    Script({{press, "Z=1"}, {press + 1, "Z=0"}});
    m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 1);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
    m_scene->SweepRemoved();
    ASSERT_EQ(StageChara.size(), 1u);
    EXPECT_FALSE(StageChara.front().DeathEnded());
    // The play phase's drawing ends it; the next sweep takes it out.
    m_scene->Draw(1, 0, 1, 1);
    m_scene->SweepRemoved();
    EXPECT_TRUE(StageChara.empty());
  }
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":0}"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":3}"), 1);
}

// The held frames draw the stage, and drawing refreshes the player's screen place
// and asks the blocks in view their conditions. The logic step that the hold
// interrupted reads both after it: the player, drawn by play at screen left 64
// and moved 40 dots since, still reads 64 after a hold of 0 frames or of 3 (not
// 104), and a block whose condition (common variable 1 = 1) holds only during
// the hold is not latched by it.
TEST_F(HeldPlayThread, HeldFramesLeaveWhatPlayReadsAsPlaysOwnDrawingLeftIt) {
  cPlayer& p = Player.front();
  cEdBlock shown;
  shown.nGraphic = 2;
  shown.nHitKind = 1;
  shown.bCondLatch = 1;
  shown.Conditions.push_back(CommonVarIs(1, 1));
  const int cell = CellIndexAt(10 + 5, 10 + 1, m_scene->m_ScrollX.m_nStrideShift);  // on screen, right of the player
  ASSERT_GE(cell, 0);
  AddCellBlock(cell, shown);
  const int variable = SaveData.CommonVars.At(1);
  for (int press : {1, 4}) {
    SCOPED_TRACE(press);
    m_scene->Draw(1, 0, 1, 1);
    ASSERT_EQ(p.m_nScreenLeft, 64);
    const int32_t right = p.m_nScreenRight;
    p.m_dX += 40;
    SaveData.CommonVars.At(1) = 1;
    m_scene->m_bButtonLatch = 0;
    Script({{press, "Z=1"}, {press + 1, "Z=0"}});
    m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 1);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
    EXPECT_EQ(p.m_nScreenLeft, 64);
    EXPECT_EQ(p.m_nScreenRight, right);
    EXPECT_FALSE(CellLatched(cell));
    SaveData.CommonVars.At(1) = variable;
    p.m_dX -= 40;
  }
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":0}"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":3}"), 1);
  SetCellDef(cell, cBlockCell::kEmpty);
}

// The same stage with a character of the player's force and an item beside it.
class HeldFrameThread : public HeldPlayThread {
 protected:
  cEdStage FixtureStage() const override {
    cPlayStage stage(20, 15);
    stage.Map({"", "..P.E"});
    cEdStage s = stage.Build();
    PlaceAllInPlayersForce(s);
    cEdItem item;
    item.nGraphic = 1;
    item.nCol = 6;
    item.nRow = 1;
    s.Items.push_back(item);
    return s;
  }
};

// The screen rectangle of an object as text.
std::string ScreenRect(const cObject& o) {
  return std::to_string(o.m_nScreenLeft) + "," + std::to_string(o.m_nScreenTop) + "," +
         std::to_string(o.m_nScreenRight) + "," + std::to_string(o.m_nScreenBottom);
}

// Every frame drawn outside play's own step draws the whole stage: a block whose
// condition takes a random number each time it is asked, a block whose condition
// holds now and latches, and the player, a character, an item and a shot where
// they stand now. However many such frames come, play after them reads the random
// sequence, the latches and the screen places of all four as play's own last frame
// left them, and play's own next frame latches the block again. A held loop's
// frames are run here on the test's thread: on a thread of its own, the random
// sequence its frames draw with is that thread's, and the one to check.
TEST_F(HeldFrameThread, EveryFrameOutsidePlaysStepLeavesWhatPlayReadsAsPlaysOwnDrawingLeftIt) {
  SystemData.bPauseLayersOnly = 0;
  StageData.bStartBanner1 = 1;
  cEdBlock chancy;
  chancy.nGraphic = 2;
  chancy.Conditions.push_back(CommonVarAgainstRandom(1, 3, 0, 100));  // variable 1 (0 or 1) at most the number
  cEdBlock latching;
  latching.nGraphic = 2;
  latching.bCondLatch = 1;
  latching.Conditions.push_back(CommonVarIs(1, 1));
  const int shift = m_scene->m_ScrollX.m_nStrideShift;
  const int chancyCell = CellIndexAt(10 + 5, 10 + 2, shift), latchingCell = CellIndexAt(10 + 7, 10 + 2, shift);
  ASSERT_GE(chancyCell, 0);
  ASSERT_GE(latchingCell, 0);
  AddCellBlock(chancyCell, chancy);
  AddCellBlock(latchingCell, latching);
  ASSERT_EQ(StageChara.size(), 1u);
  ASSERT_EQ(ItemList.size(), 1u);
  cPlayer& p = Player.front();
  cStageChara& c = StageChara.front();
  cItem& item = ItemList.front();
  // A shot in flight beside them, on screen (shots aim from their own place).
  cShot& shot = m_scene->m_Shots.emplace_back();
  shot.m_dX = 10 * 32 + 256;
  shot.m_dY = 10 * 32 + 40;
  shot.m_nDrawWidth = shot.m_nDrawHeight = 16;
  shot.m_dRight = shot.m_dX + 15;
  shot.m_dBottom = shot.m_dY + 15;
  const std::vector<cObject*> objects = {&p, &c, &item, &shot};
  m_scene->UpdateActivity();
  ASSERT_TRUE(c.m_bInView);
  m_scene->Draw(1, 0, 1, 1);
  ASSERT_EQ(p.m_nScreenLeft, 64);
  std::vector<std::string> drawn;
  for (const cObject* o : objects) drawn.push_back(ScreenRect(*o));
  ASSERT_EQ(drawn[1], "128,32,159,63");
  ASSERT_EQ(drawn[2], "192,32,223,63");
  ASSERT_EQ(drawn[3], "256,40,271,55");

  const int variable = SaveData.CommonVars.At(1);
  // Each way into those frames: the phase, or the held loop, that draws three.
  const struct {
    const char* name;
    int phase;
    bool traced;  // a held loop: it writes the phase line of each frame it presents
    std::function<void()> frames;
  } cases[] = {
      {"the fade-in", cStageScene::kFadeIn, false, [&] { for (int i = 0; i < 3; ++i) m_scene->FadeIn(); }},
      {"the stage-number banner", cStageScene::kStartBanner, false,
       [&] { for (int i = 0; i < 3; ++i) m_scene->StartBanner(); }},
      {"the pause menu", cStageScene::kPauseMenu, false, [&] { for (int i = 0; i < 3; ++i) m_scene->PauseMenu(); }},
      {"the miss menu", cStageScene::kMissMenu, false, [&] { for (int i = 0; i < 3; ++i) m_scene->MissMenu(); }},
      {"the miss menu, cancel pressed", cStageScene::kMissMenu, false,
       [&] {
         for (int i = 0; i < 3; ++i) {
           Input.At(0).m_wButton = 2;
           m_scene->MissMenu();
         }
         Input.At(0).m_wButton = 0;
       }},
      {"the stage-clear screen", cStageScene::kStageClear, false,
       [&] { for (int i = 0; i < 3; ++i) m_scene->StageClear(); }},
      {"the game-over screen", cStageScene::kGameOver, false, [&] { for (int i = 0; i < 3; ++i) m_scene->GameOver(); }},
      {"the fade-out", cStageScene::kFadeOut, false, [&] { m_scene->FadeOut(); }},
      {"a timed hold", cStageScene::kPlay, true,
       [&] {
         m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, 3, 0);
         EXPECT_EQ(PauseThreadProc(m_scene.get()), 1u);
       }},
      // Last: its confirm stays down in the shared input.
      {"the ranking window", cStageScene::kStageClear, true,
       [&] {
         Script({{4, "Z=1"}});
         EXPECT_EQ(RankingThreadProc(m_scene.get()), 1u);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case from play's own last frame.
    m_scene->Draw(1, 0, 1, 1);
    SetCellLatched(latchingCell, false);
    for (cObject* o : objects) o->m_dX += 40;
    SaveData.CommonVars.At(1) = 1;
    plat::SRand(777);
    const uint32_t sequence = plat::RandState();
    m_scene->m_nSavedPhase = cStageScene::kPlay;
    m_scene->m_nPhase = k.phase;
    m_scene->m_nPhaseStep = 0;
    const int lines = PhaseLines();
    k.frames();
    // Each drew its frames and stayed where it was.
    EXPECT_EQ(m_scene->m_nPhase, k.phase);
    EXPECT_EQ(plat::RandState(), sequence);
    EXPECT_FALSE(CellLatched(latchingCell));
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(ScreenRect(*objects[i]), drawn[i]) << "object " << i;
    EXPECT_EQ(PhaseLines(), lines + (k.traced ? 3 : 0));
    // Play's own drawing latches blocks again.
    m_scene->Draw(1, 0, 1, 1);
    EXPECT_TRUE(CellLatched(latchingCell));
    SaveData.CommonVars.At(1) = variable;
    for (cObject* o : objects) o->m_dX -= 40;
  }
  m_scene->m_Shots.clear();
  SetCellDef(chancyCell, cBlockCell::kEmpty);
  SetCellDef(latchingCell, cBlockCell::kEmpty);
}

// The game window's close arrives from another thread while play is held: once the
// hold has begun its first frame (a close before that skips the hold altogether).
class cCloser {
 public:
  explicit cCloser(bool sendClose) {
    const uint32_t before = FrameNumber();
    m_thread = std::thread([sendClose, before] {
      while (!thPause.IsAlive() || FrameNumber() == before)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (sendClose) {
        MainWindow.WndProc(hMainWnd, plat::WM_CLOSE, 0, 0);
      } else if (cStageScene* s = StageScene()) {
        s->m_bQuit.store(1);  // the quit message is lost
      }
    });
  }
  ~cCloser() { m_thread.join(); }

 private:
  std::thread m_thread;
};

TEST_F(HeldPlayThread, ACloseDuringAKeyWaitEndsTheHoldAndTheNextFrameClosesAgain) {
  m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 0);
  {
    cCloser closer(true);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  }
  EXPECT_EQ(m_scene->m_bQuit.load(), 1);
  EXPECT_FALSE(thPause.IsRunning());
  // Another hold is not even begun, and the next frame asks for the close again.
  m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, 30, 0);
  ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  EXPECT_EQ(Count("\"ev\":\"hold\""), 1);
  plat::MSG m;
  while (plat::PeekMessage(&m, true)) {
  }
  m_scene->Run();
  int closes = 0;
  while (plat::PeekMessage(&m, true)) closes += m.message == plat::WM_CLOSE;
  EXPECT_EQ(closes, 1);
}

TEST_F(HeldPlayThread, AHoldWhoseQuitMessageIsLostEndsAfterTwoSeconds) {
  m_scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, 0);
  const uint32_t start = plat::TimeGetTime();
  {
    cCloser closer(false);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  }
  EXPECT_GE(static_cast<int32_t>(plat::TimeGetTime() - start), kHeldQuitGraceMs);
  EXPECT_EQ(Count("\"ev\":\"se\""), 0);
}

// Closes the game when a hold is still drawing after `frames` held frames: a hold
// that would last for years ends the test instead of stopping it.
class cHoldBound {
 public:
  explicit cHoldBound(uint32_t frames) {
    const uint32_t before = FrameNumber();
    m_thread = std::thread([this, before, frames] {
      while (!m_done.load()) {
        if (thPause.IsAlive() && FrameNumber() - before >= frames) {
          MainWindow.WndProc(hMainWnd, plat::WM_CLOSE, 0, 0);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~cHoldBound() {
    m_done.store(true);
    m_thread.join();
  }

 private:
  std::atomic<bool> m_done{false};
  std::thread m_thread;
};

// A count at the lowest int ends the hold at once, as any count below 0 does,
// instead of wrapping round to the highest; one at the highest counts down one a
// frame (until the game is closed here).
TEST_F(HeldPlayThread, ACountAtTheEndsOfTheIntRangeNeitherWrapsNorEndsEarly) {
  {
    cHoldBound bound(60);
    m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, INT_MIN, 0);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  }
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":0}"), 1);
  EXPECT_EQ(PhaseLines(), 0);
  EXPECT_EQ(m_scene->m_bQuit.load(), 0);
  {
    cHoldBound bound(20);
    m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, INT_MAX, 0);
    ASSERT_TRUE(HoldPlay(thPause, &PauseThreadProc, m_scene.get()));
  }
  EXPECT_EQ(m_scene->m_bQuit.load(), 1);
  EXPECT_GE(PhaseLines(), 19);
  EXPECT_EQ(m_scene->m_PauseWait.m_nFrameCount, INT_MAX - PhaseLines());
}

TEST_F(HeldPlayThread, AThreadThatCannotStartSkipsTheHold) {
  std::atomic<int> release{0};
  static std::atomic<int>* gate = nullptr;
  gate = &release;
  ASSERT_TRUE(thPause.Start([](void*) -> unsigned {
    while (!gate->load()) plat::WaitMessageTimeout(1);
    return 0;
  }, nullptr));
  m_scene->m_PauseWait.Set(cPauseWait::kWait, 0, 30, 0);
  EXPECT_FALSE(HoldPlay(thPause, &PauseThreadProc, m_scene.get(), false));
  EXPECT_EQ(PhaseLines(), 0);
  release.store(1);
  thPause.Wait();
}

TEST_F(HeldPlayThread, TheRankingWindowStepsItsGenresAndEndsOnConfirm) {
  SystemData.RankSettings.resize(cEdSystem::kCategories);
  cEdRankSetting& s = SystemData.RankSettings[cEdSystem::kStageFile];
  s.bEnable = 1;
  s.Genres.assign(cRankings::kGenres, 0);
  s.Genres[0] = s.Genres[2] = 1;
  m_scene->m_RankPlaces.assign(cRankings::kGenres, -1);
  // Button 4 (V, the key the window's hint names, as in the menus), then button 8
  // (F), then confirm.
  Script({{2, "V=1"}, {3, "V=0"}, {4, "F=1"}, {5, "F=0"}, {7, "Z=1"}});
  ASSERT_TRUE(HoldPlay(thRanking, &RankingThreadProc, m_scene.get()));
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":6"), 2);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":1"), 1);
  EXPECT_EQ(SaveData.nRankGenre, 0);  // 0, 2, and back to 0
  EXPECT_EQ(PhaseLines(), 6);
  // With one genre, or one and flags beyond the five genres, neither key changes
  // anything or sounds.
  for (const cVector<uint8_t>& genres : {cVector<uint8_t>{1, 0, 0, 0, 0}, cVector<uint8_t>{1, 0, 0, 0, 0, 1, 1}}) {
    s.Genres = genres;
    Script({{1, "Z=0"}, {2, "V=1"}, {3, "V=0"}, {4, "F=1"}, {5, "F=0"}, {7, "Z=1"}});
    ASSERT_TRUE(HoldPlay(thRanking, &RankingThreadProc, m_scene.get()));
    EXPECT_EQ(Count("\"ev\":\"se\",\"n\":6"), 2) << genres.Count();
    EXPECT_EQ(SaveData.nRankGenre, 0);
  }
}

// The message and game-wait commands on the same fixture.
using MessageCommandThread = HeldPlayThread;

cEdCommand MessageCommand(const std::string& text, std::initializer_list<std::pair<int, int>> values) {
  cEdCommand c;
  c.nType = 19;
  c.Values.assign(18, 0);
  for (const auto& v : values) c.Values[static_cast<size_t>(v.first)] = v.second;
  c.strText = text;
  return c;
}

// Two messages in one item list: the second follows the first as a chain (no
// opening); the next list starts a chain of its own.
TEST_F(MessageCommandThread, TheSecondMessageOfAnItemListFollowsTheFirst) {
  cVector<cEdCommand> list;
  for (const char* text : {"ab", "cd"}) {
    cEdCommand c = MessageCommand(text, {});
    c.nSet = cEdCommand::kItemSet;
    c.nType = 4;
    list.push_back(c);
  }
  cPlayer& player = Player.front();
  player.m_nHP = 1;
  EXPECT_EQ(player.RunItemCommands(list), 0);
  list.resize(1);
  EXPECT_EQ(player.RunItemCommands(list), 0);
  std::vector<int> opening;
  for (const cMessage& m : m_scene->m_Messages) opening.push_back(m.m_bOpening);
  EXPECT_EQ(opening, (std::vector<int>{1, 0, 1}));
}

TEST_F(MessageCommandThread, AWindowWithAnIdIsUpdatedInPlaceReplacedOrClosed) {
  cPlayer& actor = Player.front();
  cEdCommand first = MessageCommand("abc", {{12, 1}, {13, 7}, {6, 1}});
  ExecMessage(actor, first);
  cEdCommand other = MessageCommand("zz", {{6, 1}});
  ExecMessage(actor, other);
  ASSERT_EQ(m_scene->m_Messages.size(), 2u);
  cMessage* window = &m_scene->m_Messages.front();
  EXPECT_EQ(window->m_nWidth, 3 * 16 + 2);
  EXPECT_EQ(Off_Msg.size(), 2u);
  // The same size: the window itself takes the new text.
  cEdCommand same = MessageCommand("xyz", {{12, 1}, {13, 7}, {6, 1}});
  ExecMessage(actor, same);
  ASSERT_EQ(m_scene->m_Messages.size(), 2u);
  EXPECT_EQ(&m_scene->m_Messages.front(), window);
  EXPECT_EQ(window->m_strText, "xyz");
  // Longer: a new window in its place.
  cEdCommand longer = MessageCommand("longer", {{12, 1}, {13, 7}, {6, 1}});
  ExecMessage(actor, longer);
  ASSERT_EQ(m_scene->m_Messages.size(), 2u);
  EXPECT_EQ(m_scene->m_Messages.front().m_strText, "longer");
  EXPECT_EQ(m_scene->m_Messages.back().m_strText, "zz");
  EXPECT_EQ(Off_Msg.size(), 2u);
  // Closed by its ID; a close without an ID does nothing.
  cEdCommand closeIt = MessageCommand("", {{12, 1}, {13, 7}, {15, 1}});
  ExecMessage(actor, closeIt);
  cEdCommand closeNothing = MessageCommand("", {{15, 1}});
  ExecMessage(actor, closeNothing);
  ASSERT_EQ(m_scene->m_Messages.size(), 1u);
  EXPECT_EQ(m_scene->m_Messages.front().m_strText, "zz");
  EXPECT_EQ(Off_Msg.size(), 1u);
}

TEST_F(MessageCommandThread, AHeldMessageWaitsForAKeyAndOnlyTheFirstOfAChainSounds) {
  cPlayer& actor = Player.front();
  Script({{12, "Z=1"}, {13, "Z=0"}, {16, "Z=1"}});
  cEdCommand held = MessageCommand("#C1", {{8, 1}, {9, 1}});
  SaveData.CommonVars[1] = 5;
  ExecMessage(actor, held, 0);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":1,\"key\":1,\"frames\":0,\"delay\":10"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":11"), 1);
  EXPECT_TRUE(m_scene->m_Messages.empty());
  EXPECT_TRUE(Off_Msg.empty());
  // The next of a chain: no delay, no opening sound; the key must be let go first.
  ExecMessage(actor, held, 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":2"), 1);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":11"), 1);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":12"), 2);
  // A timed hold of one frame.
  cEdCommand oneFrame = MessageCommand("x", {{8, 1}, {6, 2}, {17, 1}});
  ExecMessage(actor, oneFrame, 0);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":1}"), 1);
}

// A held window shown until the stage ends waits for a key as a window shown until
// a key does, whatever the hold before it asked (a timed one here), without the
// opening sound: holding until the stage ends would hold for good.
TEST_F(MessageCommandThread, AHeldMessageShownUntilTheStageEndsWaitsForAKey) {
  cPlayer& actor = Player.front();
  // Frames count on across holds: the key comes at frame 20, past the second
  // hold's opening delay of 10 frames, and ends it after 11 frames drawn.
  Script({{20, "Z=1"}});
  cEdCommand timed = MessageCommand("t", {{8, 1}, {6, 2}, {7, 1}});
  ExecMessage(actor, timed, 0);
  ASSERT_EQ(Count("\"ev\":\"hold\",\"kind\":1,\"key\":0,\"frames\":6"), 1);
  cEdCommand untilEnd = MessageCommand("u", {{8, 1}, {6, 1}});
  ExecMessage(actor, untilEnd, 0);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":1,\"key\":1,\"frames\":0"), 1);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":11}"), 1);
  EXPECT_EQ(Count("\"ev\":\"se\",\"n\":11"), 0);
  EXPECT_TRUE(m_scene->m_Messages.empty());
}

TEST_F(MessageCommandThread, AGameWaitPresentsItsFramesAndTakesItsEntryAway) {
  cEdCommand wait;
  wait.nType = 18;
  wait.Values.assign(1, 5);  // half a second
  const int steps = m_scene->m_nStepCount;
  ExecGameWait(Player.front(), wait);
  EXPECT_EQ(PhaseLines(), 30);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":0,\"key\":0,\"frames\":30"), 1);
  EXPECT_EQ(m_scene->m_nStepCount, steps);
  EXPECT_TRUE(m_scene->m_Messages.empty());
}

TEST_F(MessageCommandThread, AMessageCommandWithTooFewValuesReadsZeroAndClosesTheGame) {
  cEdCommand shortOne;
  shortOne.nType = 19;
  shortOne.Values.assign(3, 0);
  shortOne.strText = "a";
  ExecMessage(Player.front(), shortOne);
  plat::MSG m;
  int closes = 0;
  while (plat::PeekMessage(&m, true)) closes += m.message == plat::WM_CLOSE;
  EXPECT_GE(closes, 1);
  EXPECT_EQ(m_scene->m_Messages.size(), 1u);
}

// The effect and picture commands that hold play, on the same fixture.
class PresentCommandThread : public HeldPlayThread {
 protected:
  void SetUp() override {
    HeldPlayThread::SetUp();
    std::vector<uint8_t> px(40 * 20, 60);
    ASSERT_TRUE(draw_tool::WriteBytes("pic.bmp", draw_tool::EncodeBmp8(40, 20, px, draw_tool::SheetPalette())));
    Database.EffectList.resize(3);
    Database.EffectList[1].nCellWidth = Database.EffectList[1].nCellHeight = 16;
    Database.EffectList[1].Frames = {cIntPair(0, 2), cIntPair(1, 3)};  // five tenths of a second
    Database.EffectList[2].Frames.clear();
    BuildEffectSequences(EffectSequences);
    Database.PictureList.resize(2);
    Database.PictureList[1].strFile = "pic.bmp";
  }
  static cEdCommand Values(std::vector<int32_t> values) {
    cEdCommand c;
    c.Values.assign(values.begin(), values.end());
    return c;
  }
  // Picture 1 at the screen's middle: display mode, time in tenths, hold, one frame.
  static cEdCommand Picture(int display, int tenths, int hold, int oneFrame = 0) {
    return Values({1, 0, 0, 0, 0, 0, 0, 100, display, tenths, hold, 0, 0, 0, oneFrame});
  }
  bool PicturesGone() const { return m_scene->m_Pictures.empty() && Off_Picture.empty() && PictureInfo.empty(); }
};

TEST_F(PresentCommandThread, AHeldEffectHoldsForItsFramesAndOneWithoutFramesNotAtAll) {
  const int steps = m_scene->m_nStepCount;
  cEdCommand held = Values({1, 0, 0, 0, 0, 0, 100, 1});
  ExecPlayEffect(Player.front(), held);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":2,\"key\":0,\"frames\":30,"), 1);
  EXPECT_EQ(PhaseLines(), 30);
  EXPECT_EQ(m_scene->m_nStepCount, steps);
  // It ran its frames while held: the next drawing takes it out.
  m_scene->Draw(1, 0, 1, 1);
  EXPECT_TRUE(m_scene->m_Effects.empty());
  cEdCommand empty = Values({2, 0, 0, 0, 0, 0, 100, 1});
  ExecPlayEffect(Player.front(), empty);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":2,\"key\":0,\"frames\":0,"), 1);
  EXPECT_EQ(PhaseLines(), 30);
  // Without the hold value play goes on at once.
  cEdCommand free = Values({1, 0, 0, 0, 0, 0, 100, 0});
  ExecPlayEffect(Player.front(), free);
  EXPECT_EQ(Count("\"ev\":\"hold\""), 2);
  EXPECT_EQ(m_scene->m_Effects.size(), 2u);
}

TEST_F(PresentCommandThread, AHeldPictureShowsForItsTimeOrUntilAKeyAndGoesAfterwards) {
  cEdCommand timed = Picture(2, 5, 1);
  ExecShowPicture(Player.front(), timed);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":3,\"key\":0,\"frames\":30,"), 1);
  EXPECT_EQ(PhaseLines(), 30);
  EXPECT_TRUE(PicturesGone());
  // A one-frame picture runs out in the held frame itself: the lists stay together.
  cEdCommand oneFrame = Picture(2, 5, 1, 1);
  ExecShowPicture(Player.front(), oneFrame);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":3,\"key\":0,\"frames\":1,"), 1);
  EXPECT_EQ(PhaseLines(), 31);
  EXPECT_TRUE(PicturesGone());
  // Until a key: the press at the fourth held frame ends it.
  Script({{4, "Z=1"}});
  cEdCommand keyed = Picture(0, 0, 1);
  ExecShowPicture(Player.front(), keyed);
  EXPECT_EQ(Count("\"ev\":\"hold\",\"kind\":3,\"key\":1,\"frames\":0,"), 1);
  EXPECT_EQ(PhaseLines(), 34);
  EXPECT_TRUE(PicturesGone());
  // Shown until the stage ends, or not held: no hold, and the picture stays.
  cEdCommand untilEnd = Picture(1, 0, 1);
  ExecShowPicture(Player.front(), untilEnd);
  cEdCommand notHeld = Picture(2, 5, 0);
  ExecShowPicture(Player.front(), notHeld);
  EXPECT_EQ(Count("\"ev\":\"hold\""), 3);
  EXPECT_EQ(m_scene->m_Pictures.size(), 2u);
  EXPECT_EQ(Off_Picture.size(), 2u);
}

// A game wait, a held timed message and a held timed picture whose time in tenths
// reaches the lowest int when counted in frames: no hold at all, as for any time
// below 0.
TEST_F(PresentCommandThread, HoldsOfATimeAtTheLowestIntEndAtOnce) {
  for (int tenths : {-357913942, INT_MIN}) {
    SCOPED_TRACE(tenths);
    cHoldBound bound(60);
    cEdCommand wait;
    wait.nType = 18;
    wait.Values.assign(1, tenths);
    ExecGameWait(Player.front(), wait);
    cEdCommand message = MessageCommand("x", {{8, 1}, {6, 2}, {7, tenths}});
    ExecMessage(Player.front(), message, 0);
    cEdCommand picture = Picture(2, tenths, 1);
    ExecShowPicture(Player.front(), picture);
  }
  EXPECT_EQ(Count("\"frames\":-2147483648,"), 6);
  EXPECT_EQ(Count("\"ev\":\"held\",\"drawn\":0}"), 6);
  EXPECT_EQ(PhaseLines(), 0);
  EXPECT_EQ(m_scene->m_bQuit.load(), 0);
  EXPECT_TRUE(m_scene->m_Messages.empty());
  EXPECT_TRUE(PicturesGone());
}

}  // namespace
