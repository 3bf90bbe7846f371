// A close asked for while play is held ends the game in order whatever play goes
// on to after the hold, here a stage clear: the game, run from a stage file,
// closes after Escape instead of waiting on the clear screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/play_stage.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_line.h"

namespace {

constexpr int kEscapeAt = 120;

cEdCommand GameWaitOfTenths(int tenths, int withNext) {
  cEdCommand wait;
  wait.nType = 18;
  wait.Values = {tenths};
  wait.bWithNext = static_cast<uint8_t>(withNext);
  return wait;
}

// The stage clear that ends the world (no next part).
cEdCommand WorldClear(int set) {
  cEdCommand clear;
  clear.nSet = static_cast<uint8_t>(set);
  clear.nType = set == cEdCommand::kItemSet ? 2 : 17;
  clear.Values.assign(9, 0);
  clear.Values[0] = 3;
  return clear;
}

// An item's message window that holds play until a key.
cEdCommand HeldItemMessage() {
  cEdCommand message;
  message.nSet = cEdCommand::kItemSet;
  message.nType = 4;
  message.Values.assign(18, 0);
  message.Values[8] = 1;
  message.strText = "hold";
  return message;
}

enum class eHold { kWaitThenClearAtOnce, kItemMessageThenClear, kWaitThenClearNextStep };

// A floor, the player at column 2 and no banner; the player's own flow or an item
// under it holds play from the first step of play and clears the stage after it.
bool WriteHoldingStage(const std::string& path, eHold hold, int level) {
  std::vector<std::string> rows(10, "");
  rows[8] = "..P";
  rows[9] = std::string(30, '#');
  cPlayStage s(30, 10);
  s.Level(level).Map(rows);
  s.Settings().nScrollOffsetX = 50 * 32 - 640;
  s.Settings().nScrollOffsetY = 30 * 32 - 480;
  s.Settings().bTimeLimit = 0;
  s.Settings().bStartBanner1 = s.Settings().bStartBanner2 = 0;
  cEdStage st = s.Build();
  if (hold == eHold::kItemMessageThenClear) {
    cEdItem item;
    item.nGraphic = 1;
    item.bItemWindow = 0;
    item.nCol = 2;
    item.nRow = 8;
    item.Commands.push_back(HeldItemMessage());
    item.Commands.push_back(WorldClear(cEdCommand::kItemSet));
    st.Items.push_back(item);
  } else {
    for (cEdChara& c : st.Charas) {
      if (c.nOperator != 0) continue;
      cEdFlow f;
      // Ten seconds of wait: it outlasts the test's frames.
      f.Commands = {GameWaitOfTenths(100, hold == eHold::kWaitThenClearAtOnce ? 1 : 0),
                    WorldClear(cEdCommand::kCharaSet)};
      c.Flows.push_back(f);
    }
  }
  return st.Save(path.c_str());
}

TEST(CloseDuringHold, AnEscapeWhilePlayIsHeldClosesTheGameThoughAStageClearFollows) {
  const struct {
    const char* name;
    eHold hold;
    int level;
  } cases[] = {{"a game wait that starts the stage clear in its own step", eHold::kWaitThenClearAtOnce, 11},
               {"an item whose list is a held message, then the stage clear", eHold::kItemMessageThenClear, 11},
               {"a game wait, then the stage clear in the frame's next step", eHold::kWaitThenClearNextStep, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir(false);
    ASSERT_TRUE(MakeDemoProject(dir.Path()));
    ASSERT_TRUE(WriteHoldingStage(dir.Path() + "/data/stg4/h01-1.stg4_752", c.hold, c.level));
    dir.Write("keys.txt", std::to_string(kEscapeAt) + " ESCAPE=1\n" + std::to_string(kEscapeAt + 1) + " ESCAPE=0\n");
    // No frame limit: the run ends only by the Escape.
    const cProcessResult r =
        RunGame(dir.Path(),
                {"KORVANE_TRACE=" + dir.Path() + "/t.trace", "KORVANE_INPUT=" + dir.Path() + "/keys.txt"},
                {"data\\stg4\\h01-1.stg4_752"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> lines = dir.Lines("t.trace");
    ASSERT_FALSE(lines.empty());
    int holdAt = 0, heldAt = 0, clearAt = 0;
    for (const std::string& l : lines) {
      if (!holdAt && l.find("\"ev\":\"hold\"") != std::string::npos) holdAt = TraceInt(l, "f");
      if (!heldAt && l.find("\"ev\":\"held\"") != std::string::npos) heldAt = TraceInt(l, "f");
      if (!clearAt && l.find("\"ev\":\"clear\"") != std::string::npos) clearAt = TraceInt(l, "f");
    }
    // Play was held from before the Escape until it, and the stage clear followed.
    ASSERT_GT(holdAt, 0);
    EXPECT_LT(holdAt, kEscapeAt);
    EXPECT_GE(heldAt, kEscapeAt);
    EXPECT_GE(clearAt, heldAt);
  }
}

}  // namespace
