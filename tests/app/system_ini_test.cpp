// "System.ini": the byte-level syntax of the settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/report_log.h"
#include "app/svc/system_ini.h"
#include "data/system_data.h"
#include "tests/support/temp_dir.h"

namespace {

struct cIniCase {
  const char* what;
  std::string file;  // empty: no file at all
  bool read;
  int bpp;
  int windowMode;
  std::string freeStage;
};

// The keys' list gives Bpp a default of 24, which no row writes, so that a value
// that is no number (an empty one too) shows that it keeps the default: read as a
// number it would give 0, and the 16 dropped after a blank would give 16.
TEST(SystemIni, ReadsTheSettingsFileByteForByte) {
  SystemIniKeys keys = SystemIniKeysOf(cEdSystem());
  keys[2].nDefault = 24;
  const std::string garbage("\x01\xff=\x7f\x80\n\xfe\xfd\x02Bpp", 11);
  const std::string longValue(3000, '7');
  const cIniCase cases[] = {
      {"missing file", "", false, 0, 0, ""},
      {"empty file", " ", false, 0, 0, ""},
      {"Exit with its line feed", "Bpp=16\nExit\n", true, 16, 0, ""},
      {"Exit without a line feed", "Bpp=16\nExit", false, 16, 0, ""},
      {"Exit followed by a zero byte", std::string("Bpp=16\nExit\0", 12), true, 16, 0, ""},
      {"no Exit line", "Bpp=16\nWindowMode=1\n", false, 16, 1, ""},
      {"comment after a slash", "Bpp=16/colour depth\nExit\n", true, 16, 0, ""},
      {"blank after the equals sign: an empty value", "Bpp= 16\nExit\n", true, 24, 0, ""},
      {"blanks and CR inside the key", " B p\tp =16\r\nE x i t\r\n", true, 16, 0, ""},
      {"second key after a blank", "Bpp=16 WindowMode=2\nExit\n", true, 16, 2, ""},
      {"case matters", "bpp=16\nExit\n", true, 0, 0, ""},
      {"later lines win", "Bpp=8\nBpp=32\nExit\n", true, 32, 0, ""},
      {"not a number", "Bpp=abc\nExit\n", true, 24, 0, ""},
      {"number beyond an int", "Bpp=99999999999999\nExit\n", true, 2147483647, 0, ""},
      {"over-long value", "Bpp=" + longValue + "\nExit\n", true, 2147483647, 0, ""},
      {"zero byte in a key ends the file", std::string("Bpp=16\nWin\0dowMode=1\n", 21), true, 16, 0, ""},
      {"CR LF is one line end", "FreeStage=data\\stg4\\a.stg4\r\nBpp=16\r\nExit\r\n", true, 16, 0, "data\\stg4\\a.stg4"},
      {"a lone CR stays in a value", "FreeStage=ab\rc\nExit\n", true, 0, 0, "ab\rc"},
      {"one-character stage path ignored", "FreeStage=a\nExit\n", true, 0, 0, "keep"},
      {"stage path too long", "FreeStage=" + std::string(260, 'a') + "\nExit\n", true, 0, 0, "keep"},
      {"binary garbage", garbage, false, 0, 0, ""},
  };
  for (const cIniCase& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir(false);
    if (!c.file.empty()) dir.Write("System.ini", c.file);
    SYSTEMINIDATA ini;
    ini.FreeStage = c.freeStage == "keep" ? "keep" : "";
    EXPECT_EQ(LoadSystemIni("System.ini", ini, keys), c.read);
    EXPECT_EQ(ini.Bpp, c.bpp);
    EXPECT_EQ(ini.WindowMode, c.windowMode);
    EXPECT_EQ(ini.FreeStage, c.freeStage);
  }
}

// A value that is no number (garbage, a zero byte) takes the key's default, not 0,
// and says so in the report log.
TEST(SystemIni, AValueThatIsNoNumberTakesTheDefaultWithAReportLine) {
  cTempDir dir(false);
  ASSERT_TRUE(InitReportLog("Report_Game.txt"));
  SystemIniKeys keys = SystemIniKeysOf(cEdSystem());
  keys[1].nDefault = 1;   // WindowMode
  keys[2].nDefault = 16;  // Bpp
  dir.Write("System.ini", std::string("WindowMode=\0zz\nBpp=x1\nVSync=-2\nExit\n", 36));
  SYSTEMINIDATA ini;
  EXPECT_TRUE(LoadSystemIni("System.ini", ini, keys));
  EXPECT_EQ(ini.WindowMode, 1);
  EXPECT_EQ(ini.Bpp, 16);
  EXPECT_EQ(ini.VSync, -2);
  EXPECT_TRUE(dir.ReportContains("System.ini : WindowMode : \"\" is not a number; the default 1 is used"));
  EXPECT_TRUE(dir.ReportContains("System.ini : Bpp : \"x1\" is not a number; the default 16 is used"));
  EXPECT_EQ(dir.ReportLines().size(), 2u);
}

// A file written with CR LF line ends and then copied as text ends its lines CR
// CR LF: each value keeps a carriage return, and every key must still read its
// number, with nothing in the report log.
TEST(SystemIni, LinesEndedCrCrLfReadEveryNumber) {
  cTempDir dir;
  dir.Write("System.ini",
            "Direct3D=1\r\r\nWindowMode=1\r\r\nBpp=16\r\r\nVSync=0\r\r\nD3D_FontCache=1\r\r\nDD_FontCache=0\r\r\n"
            "DD_VideoStretch=1\r\r\nShowFps=0\r\r\nEnglish=1\r\r\nExit\r\r\n");
  SYSTEMINIDATA ini;
  SetSystemIniDefaults(ini, SystemIniKeysOf(cEdSystem()));
  ASSERT_TRUE(LoadSystemIni("System.ini", ini, SystemIniKeysOf(cEdSystem())));
  const std::vector<int> read = {ini.Direct3D,     ini.WindowMode,      ini.Bpp,     ini.VSync,  ini.D3D_FontCache,
                                 ini.DD_FontCache, ini.DD_VideoStretch, ini.ShowFps, ini.English};
  EXPECT_EQ(read, (std::vector<int>{1, 1, 16, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{});
}

// A value reads the number it starts with, whatever follows its digits; one that
// starts with no digit keeps the key's default (24 here, which no row writes)
// and says so.
TEST(SystemIni, AValueReadsTheNumberItStartsWith) {
  struct cCase {
    const char* what;
    std::string file;
    int bpp;
    std::string report;  // the report log's one line, empty for none
  };
  auto said = [](const std::string& value) {
    return "System.ini : Bpp : \"" + value + "\" is not a number; the default 24 is used";
  };
  const cCase cases[] = {
      {"a CR and a blank before the line feed", "Bpp=16\r \nExit\n", 16, ""},
      {"a word after the digits", "Bpp=16x\nExit\n", 16, ""},
      {"a signed number before a word", "Bpp=-8bits\nExit\n", -8, ""},
      {"a plus sign, CR CR LF", "Bpp=+32\r\r\nExit\r\r\n", 32, ""},
      {"a CR before the digits", "Bpp=\r16\nExit\n", 16, ""},
      {"beyond an int, then a CR", "Bpp=99999999999\r\r\nExit\r\r\n", 2147483647, ""},
      {"a letter before the digits", "Bpp=x16\nExit\n", 24, said("x16")},
      {"an empty value, CR CR LF", "Bpp=\r\r\nExit\r\r\n", 24, said("\\x0D")},
      {"a sign and no digit", "Bpp=-x\nExit\n", 24, said("-x")},
      {"a sign before a CR", "Bpp=+\r\r\nExit\r\r\n", 24, said("+\\x0D")},
  };
  SystemIniKeys keys = SystemIniKeysOf(cEdSystem());
  keys[2].nDefault = 24;
  for (const cCase& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir;
    dir.Write("System.ini", c.file);
    SYSTEMINIDATA ini;
    SetSystemIniDefaults(ini, keys);
    EXPECT_TRUE(LoadSystemIni("System.ini", ini, keys));
    EXPECT_EQ(ini.Bpp, c.bpp);
    EXPECT_EQ(dir.ReportLines(), c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
  }
}

// A stage path longer than a path can be is not played, and not in silence.
TEST(SystemIni, AStagePathTooLongIsReportedOnStandardErrorToo) {
  cTempDir dir(false);
  ASSERT_TRUE(InitReportLog("Report_Game.txt"));
  dir.Write("System.ini", "FreeStage=" + std::string(260, 'a') + "\nExit\n");
  SYSTEMINIDATA ini;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadSystemIni("System.ini", ini, SystemIniKeysOf(cEdSystem())));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ini.FreeStage, "");
  const std::string line =
      "System.ini : FreeStage : \"" + std::string(64, 'a') + "...\" (260 bytes) is longer than a path (259); no stage "
      "is started from it";
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{line});
  EXPECT_EQ(said, "korvane: " + line + "\n");
}

TEST(SystemIni, DefaultsComeFromTheKeyListAndEnglishIsOff) {
  SystemIniKeys keys = SystemIniKeysOf(cEdSystem());
  keys[8].strDefault = "data\\stg4\\start.stg4";
  keys[9].nDefault = 1;
  SYSTEMINIDATA ini;
  ini.English = 5;
  SetSystemIniDefaults(ini, keys);
  EXPECT_EQ(ini.Direct3D, 2);
  EXPECT_EQ(ini.WindowMode, 0);
  EXPECT_EQ(ini.Bpp, 0);
  EXPECT_EQ(ini.VSync, 2);
  EXPECT_EQ(ini.D3D_FontCache, 0);
  EXPECT_EQ(ini.DD_FontCache, 1);
  EXPECT_EQ(ini.DD_VideoStretch, 0);
  EXPECT_EQ(ini.ShowFps, 1);
  EXPECT_EQ(ini.FreeStage, "data\\stg4\\start.stg4");
  EXPECT_EQ(ini.English, 0);
  // English is taken by its key name (tenth), not by its member position.
  cTempDir dir(false);
  dir.Write("System.ini", "English=1\nFreeStage=xy\nExit\n");
  ASSERT_TRUE(LoadSystemIni("System.ini", ini, keys));
  EXPECT_EQ(ini.English, 1);
  EXPECT_EQ(ini.FreeStage, "xy");
}

}  // namespace
