// What a new user meets first: start-ups that fail say why on standard error and
// in the report log, files that are not files, Windows line ends, names that are
// bytes, and scripted keys that act as real ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

struct FailedStart {
  const char* what;
  void (*damage)(const cTempDir& dir);
  std::vector<std::string> args;
  std::vector<std::string> env;
  const char* said;  // on standard error (UTF-8), and in the report log
};

void RemovePalette(const cTempDir& dir) { std::remove((dir.Path() + "/bmp/plt/Palette.bmp").c_str()); }
void EmptyPalette(const cTempDir& dir) { dir.Write("bmp/plt/Palette.bmp", std::string()); }
void BadPaletteHeader(const cTempDir& dir) { dir.Write("bmp/plt/Palette.bmp", std::string(200, 'x')); }
void FolderPalette(const cTempDir& dir) {
  RemovePalette(dir);
  std::filesystem::create_directory(dir.Path() + "/bmp/plt/Palette.bmp");
}
void FifoPalette(const cTempDir& dir) {
  RemovePalette(dir);
  ::mkfifo((dir.Path() + "/bmp/plt/Palette.bmp").c_str(), 0644);
}
void NoBmpFolder(const cTempDir& dir) { std::filesystem::remove_all(dir.Path() + "/bmp"); }
void FifoSystemData(const cTempDir& dir) {
  std::remove((dir.Path() + "/data/System.dat").c_str());
  ::mkfifo((dir.Path() + "/data/System.dat").c_str(), 0644);
}
void FolderStage(const cTempDir& dir) { std::filesystem::create_directory(dir.Path() + "/data/stg4/dir.stg4"); }
void FolderInput(const cTempDir& dir) { std::filesystem::create_directory(dir.Path() + "/input"); }
void Nothing(const cTempDir&) {}

TEST(FirstContact, AFailedStartSaysWhyOnStandardErrorAndInTheReportLog) {
  const FailedStart cases[] = {
      {"no palette picture", RemovePalette, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ (file not found)"},
      {"empty palette picture", EmptyPalette, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ ("},
      {"palette picture with a bad header", BadPaletteHeader, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ ("},
      {"palette picture is a folder", FolderPalette, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ (not a regular file"},
      {"palette picture is a FIFO", FifoPalette, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ (not a regular file"},
      {"no bmp folder", NoBmpFolder, {}, {}, "bmp\\plt\\Palette.bmp の読み込みに失敗！ (file not found)"},
      {"System.dat is a FIFO", FifoSystemData, {}, {}, "data\\System.dat の読み込みに失敗…"},
      {"the stage argument is a folder", FolderStage, {"data/stg4/dir.stg4"}, {}, "「data/stg4/dir.stg4」の読み込みに失敗しました！"},
      {"KORVANE_INPUT is a folder", FolderInput, {}, {"KORVANE_INPUT=input"}, "KORVANE_INPUT : input : not a regular file"},
      {"KORVANE_INPUT is missing", Nothing, {}, {"KORVANE_INPUT=none.txt"}, "KORVANE_INPUT : none.txt : file not found"},
      {"no font files", Nothing, {}, {"KORVANE_FONT_DIR=nofonts"},
       "CreateFont Err ＭＳ Ｐゴシック : font file nofonts/ipagp.ttf cannot be opened"},
      // Test controls that would run for ever or write nothing.
      {"KORVANE_FRAMES is no number", Nothing, {}, {"KORVANE_FRAMES=abc"}, "KORVANE_FRAMES : \"abc\" is not a number"},
      {"KORVANE_FRAMES is negative", Nothing, {}, {"KORVANE_FRAMES=-5"}, "KORVANE_FRAMES : \"-5\" is not a number"},
      {"KORVANE_CLOCK is no clock", Nothing, {}, {"KORVANE_CLOCK=bogus"}, "KORVANE_CLOCK : \"bogus\" is neither"},
      {"KORVANE_DUMP_FRAMES holds no frame", Nothing, {}, {"KORVANE_DUMP=frames", "KORVANE_DUMP_FRAMES=1,x"},
       "KORVANE_DUMP_FRAMES : \"x\" is not a frame number"},
      {"KORVANE_DUMP cannot be made", Nothing, {}, {"KORVANE_DUMP=none/frames"},
       "KORVANE_DUMP : none/frames : cannot be written"},
      {"KORVANE_TRACE is a folder", Nothing, {}, {"KORVANE_TRACE=data"}, "KORVANE_TRACE : data : cannot be written"},
  };
  cTempDir pristine(false);
  ASSERT_TRUE(MakeDemoProject(pristine.Path(), kWindowedDirectDrawIni));
  for (const FailedStart& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    std::filesystem::copy(pristine.Path(), dir.Path(), std::filesystem::copy_options::recursive);
    c.damage(dir);
    std::vector<std::string> env = {"KORVANE_FRAMES=3"};
    env.insert(env.end(), c.env.begin(), c.env.end());  // later settings win
    cProcessResult r = RunGame(dir.Path(), env, c.args);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("korvane: ") + c.said), std::string::npos) << r.output;
    EXPECT_TRUE(dir.ReportContains(plat::Utf8ToSjis(c.said))) << c.said;
    // The reason itself, not the name of the step that met it.
    EXPECT_EQ(r.output.find("start-up failed"), std::string::npos) << r.output;
  }
}

// A stage asked for that cannot be played is said on standard error; the game
// starts at the title instead.
TEST(FirstContact, AStartStageThatCannotBePlayedIsSaidAndTheTitleStarts) {
  const std::string tooLong(300, 'a');
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"no such file on the command line", kWindowedDirectDrawIni, {"data/stg4/none.stg4"},
       "「data/stg4/none.stg4」の読み込みに失敗しました！"},
      {"no such file by FreeStage", "WindowMode=1\nFreeStage=data\\stg4\\none.stg4\nExit\n", {},
       "「data\\stg4\\none.stg4」の読み込みに失敗しました！"},
      {"a command line too long for a path", kWindowedDirectDrawIni, {tooLong}, "「" + tooLong + "」の読み込みに失敗しました！"},
      {"a FreeStage too long for a path", "WindowMode=1\nFreeStage=" + tooLong + "\nExit\n", {},
       "System.ini : FreeStage : \"" + tooLong.substr(0, 64) + "...\" (300 bytes) is longer than a path (259)"},
  };
  cTempDir pristine(false);
  ASSERT_TRUE(MakeDemoProject(pristine.Path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    std::filesystem::copy(pristine.Path(), dir.Path(), std::filesystem::copy_options::recursive);
    dir.Write("System.ini", c.ini);
    cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3", "KORVANE_TRACE=trace.txt"}, c.args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("korvane: " + c.said), std::string::npos) << r.output;
    EXPECT_TRUE(dir.ReportContains(plat::Utf8ToSjis(c.said)));
    const auto trace = dir.Read("trace.txt");
    EXPECT_EQ(std::string(trace.begin(), trace.end()).rfind(R"({"f":1,"ev":"mode","from":-1,"to":0})", 0), 0u);
  }
}

// A stage path with percent signs (a file or folder may be named "%d%s%n") is said
// as it is, every line whole: on standard error, in the report log and in the box,
// by each caller that meets it (the start that cannot find it; the loader that
// finds it damaged, with the offset and the box). Taken for a format, the text
// would print other words, read arguments nobody passed or write through %n.
TEST(FirstContact, PercentSignsInAStagePathAreSaidAsTheyAre) {
  const std::string named = "data/stg4/%d%s%n.stg4";
  const std::string found = named + "_752";
  cTempDir pristine(false);
  ASSERT_TRUE(MakeDemoProject(pristine.Path(), kWindowedDirectDrawIni));
  // The demo's stage with its last word (the trailer) spoiled.
  std::vector<unsigned char> damaged = pristine.Read("data/stg4/w01-1.stg4_752");
  ASSERT_GT(damaged.size(), 4u);
  damaged.back() ^= 0xFF;
  const std::string refused = "ステージファイル " + found + " が破損しています！";
  const struct {
    const char* what;
    bool there;
    int exitCode;
    std::vector<std::string> lines;  // in the report log, whole (UTF-8 here)
    std::string said;                // on standard error
  } cases[] = {
      {"no such stage", false, 0, {"「" + named + "」の読み込みに失敗しました！"}, "「" + named + "」の読み込みに失敗しました！"},
      {"a damaged stage", true, 1,
       {found + " : offset " + std::to_string(damaged.size() - 4) + " : trailer: 123456789 expected", refused,
        "MessageBox [エラー] " + refused},
       refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    std::filesystem::copy(pristine.Path(), dir.Path(), std::filesystem::copy_options::recursive);
    if (c.there) dir.Write(found, damaged);
    cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3"}, {named});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const std::vector<std::string> lines = dir.ReportLines();
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), plat::Utf8ToSjis(line)), lines.end()) << line;
    EXPECT_TRUE(r.Printed("korvane: " + c.said + "\n")) << r.output;
  }
}

TEST(FirstContact, AProjectFolderThatCannotBeWrittenIsSaidOnStandardError) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), kWindowedDirectDrawIni));
  // The report log is a folder: it cannot be made, whoever runs the test.
  std::filesystem::create_directory(dir.Path() + "/Report_Game.txt");
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("korvane: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Report_Game.txt を作成できません！"), std::string::npos) << r.output;
}

TEST(FirstContact, WithoutADisplayTheGameEndsAtOnceNamingHeadless) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), kWindowedDirectDrawIni));
  cProcessResult r = RunProgram("korvane", {}, dir.Path(),
                                {"KORVANE_HEADLESS=0", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
                                 "KORVANE_LOCK=" + dir.Path() + "/game.lock", "KORVANE_FRAMES=3"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("KORVANE_HEADLESS"), std::string::npos) << r.output;
}

// Windows line ends, and stage names that are Shift-JIS bytes or no text at all:
// each loads the demo's stage.
TEST(FirstContact, TheStageIsFoundThroughCrLfAndByItsBytes) {
  struct Case {
    const char* what;
    std::string ini;
    std::string copyAs;  // the stage copied to this name (bytes), and named on the command line
  } cases[] = {
      {"CR LF System.ini", "Direct3D=0\r\nWindowMode=1\r\nFreeStage=data\\stg4\\w01-1.stg4\r\nExit\r\n", ""},
      {"Shift-JIS name", kWindowedDirectDrawIni, "\x83\x65\x83\x58\x83\x67"},
      {"bytes of no encoding", kWindowedDirectDrawIni, "x\xff\xfe"},
  };
  cTempDir pristine(false);
  ASSERT_TRUE(MakeDemoProject(pristine.Path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    std::filesystem::copy(pristine.Path(), dir.Path(), std::filesystem::copy_options::recursive);
    dir.Write("System.ini", c.ini);
    std::vector<std::string> args;
    if (!c.copyAs.empty()) {
      std::filesystem::copy_file(dir.Path() + "/data/stg4/w01-1.stg4_752",
                                 dir.Path() + "/data/stg4/" + c.copyAs + ".stg4_752");
      args.push_back("data/stg4/" + c.copyAs + ".stg4");
    }
    cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3"}, args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const std::string& line : dir.ReportLines())
      EXPECT_EQ(line.find(plat::Utf8ToSjis("の読み込みに失敗")), std::string::npos) << line;
  }
}

TEST(FirstContact, ScriptedEscapeClosesTheGameAsTheKeyDoes) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), kWindowedDirectDrawIni));
  dir.Write("input.txt", "5 ESCAPE=1\n6 ESCAPE=0\n");
  // No frame limit: the run ends only by the key's close.
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_INPUT=input.txt", "KORVANE_DUMP=" + dir.Path() + "/frames",
                                          "KORVANE_DUMP_FRAMES=1"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(dir.Exists("frames/frame-000001.png"));
  EXPECT_EQ(dir.Read("user_data/Window.dat").size(), 32u);  // closed in order: placement kept
}

TEST(FirstContact, ASystemIniValueThatIsNoNumberKeepsTheDefault) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), std::string("Direct3D=0\nWindowMode=1\nBpp=abc\nVSync=\0zz\nExit\n", 47)));
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(dir.ReportContains("System.ini : Bpp : \"abc\" is not a number; the default 0 is used"));
  EXPECT_TRUE(dir.ReportContains("System.ini : VSync : \"\" is not a number"));
  EXPECT_TRUE(dir.ReportContains("Mode : Window"));
}

// A CR LF file written again as text ends its lines CR CR LF: its settings are
// still the ones the game starts with (DirectDraw without asking, full screen at
// 16 bits, not the desktop's depth), and nothing is said of them.
TEST(FirstContact, ASystemIniWithLinesEndedCrCrLfStartsAsItSays) {
  cTempDir dir(false);
  ASSERT_TRUE(MakeDemoProject(dir.Path(), "Direct3D=0\r\r\nWindowMode=0\r\r\nBpp=16\r\r\nExit\r\r\n"));
  cProcessResult r = RunGame(dir.Path(), {"KORVANE_FRAMES=3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> said;  // what the report log says of the settings
  for (const std::string& line : dir.ReportLines())
    if (line.rfind("System.ini", 0) == 0 || line.rfind("Mode : ", 0) == 0 || line.rfind("Bpp : ", 0) == 0)
      said.push_back(line);
  EXPECT_EQ(said, (std::vector<std::string>{"Mode : Fullscreen", "Bpp : 16"}));
}

}  // namespace
