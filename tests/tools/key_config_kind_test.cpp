/*
 * Exercises the data tool on KeyConfig.dat: a dump must label each key entry and the use flag, an
 * upgrade must pad a truncated file out to the full record, and a dump of a file that cannot be
 * opened must fail with a message on the error stream.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/svc/key_config.h"
#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"
#include "tools/data_tool/data_tool.h"

namespace {

TEST(DataToolKeyConfig, DumpsEntriesAndWritesAShortFileBackWhole) {
  cTempDir dir;
  KEYCONFIGDATA rec;
  SetDefaultKeyConfig(rec);
  // 512 is 0x0200, so the dump must show entry 1 as joystick 0 with that code.
  rec.Entry[1] = KEYCONFIGENTRY{0, 512, 0};
  rec.bUse = 1;
  std::vector<uint8_t> bytes = KeyConfigToBytes(rec);
  dir.Write("KeyConfig.dat", std::vector<unsigned char>(bytes.begin(), bytes.end()));

  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(RunDataTool({"dump", "KeyConfig.dat"}, DataKinds(), out, err), 0);
  std::string text = TakeTempFileText(out);
  TakeTempFileText(err);
  EXPECT_NE(text.find("Entry[0] left = keyboard, key 37 (LEFT)"), std::string::npos) << text;
  EXPECT_NE(text.find("Entry[1] right = joystick 0, code 0x0200"), std::string::npos) << text;
  EXPECT_NE(text.find("Entry[11] button 8 = keyboard, key 70 (F)"), std::string::npos) << text;
  EXPECT_NE(text.find("bUse = 1"), std::string::npos) << text;

  // Only the first 20 bytes of the serialised record are kept.
  dir.Write("short/KeyConfig.dat", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20));
  out = std::tmpfile();
  err = std::tmpfile();
  // The kind is named explicitly because the input path has a directory prefix.
  ASSERT_EQ(RunDataTool({"upgrade", "short/KeyConfig.dat", "whole.dat", "--kind", "KeyConfig.dat"}, DataKinds(),
                        out, err),
            0);
  TakeTempFileText(out);
  TakeTempFileText(err);
  std::vector<unsigned char> whole = dir.Read("whole.dat");
  // The upgraded record is 108 bytes, and its first 20 must match the short input unchanged.
  ASSERT_EQ(whole.size(), 108u);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 20, bytes.begin()));
  EXPECT_EQ(whole[104], 0);  // the use flag was beyond the short file

  out = std::tmpfile();
  err = std::tmpfile();
  // Exit code 1 signals the open failure.
  EXPECT_EQ(RunDataTool({"dump", "missing/KeyConfig.dat"}, DataKinds(), out, err), 1);
  TakeTempFileText(out);
  EXPECT_NE(TakeTempFileText(err).find("cannot be opened"), std::string::npos);
}

}  // namespace
