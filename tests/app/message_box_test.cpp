// Message boxes under the test controls: answered from the script, texts in the
// report log byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "app/base/thread.h"
#include "platform/display/display_window.h"
#include "platform/sjis.h"
#include "platform/test_controls.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scoped_env.h"

namespace {

[[nodiscard]] cScopedEnv Script(const char* answers) {
  return cScopedEnv({{"KORVANE_HEADLESS", "1"}, {"KORVANE_ANSWERS", answers}});
}

// A question whose Yes ends something (MB_YESENDS) is answered Yes only when the
// script says so: an answer that names none of its buttons, or none left, is No.
TEST(MessageBoxScript, AnswersComeInOrderThenTheDefaultButtonButNeverAYesThatEndsSomething) {
  cTempDir dir;
  const cScopedEnv answers = Script("no, YES,cancel,cancel,retry,yes,ok");
  struct Case {
    unsigned type;
    int expected;
  } cases[] = {
      {MB_YESNO, IDNO},
      {MB_YESNO, IDYES},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO, IDYES},          // "cancel" is no button of a yes/no box: its default
      {MB_OK, IDOK},              // "retry" likewise
      {MB_YESNO | MB_YESENDS, IDYES},  // said
      {MB_YESNO | MB_YESENDS, IDNO},   // "ok" is none of its buttons
      {MB_YESNO, IDYES},          // the script has run out: default buttons
      {MB_OKCANCEL | plat::MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | plat::MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_YESENDS, IDNO},  // but never a Yes that ends something
      {MB_OKCANCEL | MB_YESENDS, IDCANCEL},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MesBox("text", "caption", cases[i].type), cases[i].expected);
  }
  EXPECT_EQ(dir.ReportLines().size(), std::size(cases));
  // A box the display layer only records is answered as one nobody looks at.
  EXPECT_EQ(plat::ShowMessageBox(0, "text", "caption", MB_YESNO), IDYES);
  EXPECT_EQ(plat::ShowMessageBox(0, "text", "caption", MB_YESNO | MB_YESENDS), IDNO);
}

TEST(MessageBoxScript, TextsReachTheReportLogInShiftJis) {
  cTempDir dir;
  const cScopedEnv answers = Script("");
  std::string path = "data\\System.dat";
  ReportLogBox(SJ("%s の読み込みに失敗…"), path.c_str());
  OutOfMemory();
  MesBox(SJ("既に起動しています。\n再起動しますか？"), SJ("二重起動"), MB_YESNO);
  std::string error = SJ("エラー");
  auto lines = dir.ReportLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], path + SJ(" の読み込みに失敗…"));
  EXPECT_EQ(lines[1], "MessageBox [" + error + "] " + path + SJ(" の読み込みに失敗…"));
  EXPECT_EQ(lines[2], "MessageBox [" + error + "] " + SJ("メモリが不足しています！"));
  EXPECT_EQ(lines[3], std::string("MessageBox [") + SJ("二重起動") + "] " + SJ("既に起動しています。"));
  EXPECT_EQ(lines[4], SJ("再起動しますか？"));
}

// An error met in play reaches the player three ways, and the box still shows when
// the report log is gone.
TEST(MessageBoxScript, AnErrorOfPlayGoesToStandardErrorTheReportLogAndTheBox) {
  cTempDir dir;
  const cScopedEnv answers = Script("");
  const std::string box = std::string("MessageBox [") + SJ("エラー") + "] ";
  const std::string text = SJ("リプレイファイル a.rpl4_752 の保存に失敗しました！");
  testing::internal::CaptureStderr();
  PlayErrorBoxf(SJ("リプレイファイル %s の保存に失敗しました！"), "a.rpl4_752");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "korvane: リプレイファイル a.rpl4_752 の保存に失敗しました！\n");
  EXPECT_EQ(dir.ReportLines(), (std::vector<std::string>{text, box + text}));

  // Without its log the headless box has nowhere to go, but standard error still
  // says it and the box is still answered; the log's loss is said once.
  std::remove("Report_Game.txt");
  const cScopedEnv cancelled = Script("cancel");
  testing::internal::CaptureStderr();
  PlayErrorBox("no log");
  PlayErrorBox("still no log");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "korvane: no log\nkorvane: the report log " + dir.Path() +
                "/Report_Game.txt can no longer be written (No such file or directory): its later lines are "
                "lost\nkorvane: still no log\n");
  EXPECT_EQ(plat::NextScriptedAnswer(), "") << "no box was shown";
}

// A box nobody could answer (not shown, or withdrawn as the game closes) takes
// the button that ends and overwrites nothing.
TEST(MessageBoxScript, ABoxNobodyAnswersTakesTheButtonThatChangesNothing) {
  const struct {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDCANCEL},
               {MB_YESNO, IDNO},
               {MB_YESNO | plat::MB_DEFBUTTON2, IDNO},
               {MB_YESNO | MB_YESENDS, IDNO},
               {MB_OK | MB_YESENDS, IDOK},
               {MB_YESNOCANCEL, IDCANCEL},
               {plat::MB_RETRYCANCEL, IDCANCEL},
               {plat::MB_ABORTRETRYIGNORE | plat::MB_DEFBUTTON3, plat::IDIGNORE}};
  for (const auto& c : cases) EXPECT_EQ(plat::WithdrawnAnswer(c.type), c.answer) << "type " << c.type;
}

unsigned AskFromWorker(void* result) {
  *static_cast<int*>(result) = MesBox("from a worker", "caption", MB_YESNO);
  return 0;
}

TEST(MessageBoxScript, AnyThreadMayAsk) {
  cTempDir dir;
  const cScopedEnv answers = Script("no");
  int answer = 0;
  cThread t("worker");
  ASSERT_TRUE(t.Start(&AskFromWorker, &answer));
  t.Wait();
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(dir.ReportContains("MessageBox [caption] from a worker"));
}

}  // namespace
