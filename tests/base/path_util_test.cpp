/*
 * Tests the path, text and random-number helpers against files made in a temporary folder. Paths
 * are given in the game's own form, with backslashes, any letter case and Shift-JIS names. The
 * platform layer finds the matching file on disk. Several cases check that the second byte of a
 * double-byte character, which can equal a backslash, is never taken as a separator.
 */
#include <gtest/gtest.h>

#include "app/base/path_util.h"
#include "app/base/text_util.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"

namespace {

// "表" is 0x95 0x5C in Shift-JIS: its second byte is a backslash.
const std::string kHyou = "\x95\x5C";

TEST(PathHelpers, FindLatestVersion) {
  cTempDir dir;
  std::string out = "unchanged";
  // On failure the output string is left exactly as it was, here and again after the later miss.
  EXPECT_FALSE(FindLatestVersion(out, "data\\stg4\\name.stg4", "stg4"));
  EXPECT_EQ(out, "unchanged");
  // The folder is spelled STG4 on disk for one file and stg4 for the others. Both folders are
  // searched as the same one.
  dir.Write("data/STG4/name.stg4_001", "");
  dir.Write("data/stg4/Name.stg4_010", "");
  dir.Write("data/stg4/other.stg4_500", "");
  // The extension of the given name is ignored. Only files named "name" count, in any case, so
  // other.stg4_500 is passed over, and _010 beats _001. The result keeps the caller's spelling of
  // the folder.
  EXPECT_TRUE(FindLatestVersion(out, "data\\stg4\\name.xyz", "stg4"));
  EXPECT_EQ(out, "data\\stg4\\name.stg4_010");
  EXPECT_FALSE(FindLatestVersion(out, "data\\stg4\\none", "stg4"));
  EXPECT_EQ(out, "data\\stg4\\name.stg4_010");
}

TEST(PathHelpers, ExtensionsAndSuffixes) {
  std::string out = "keep";
  // A failed change still copies the source into the output.
  EXPECT_FALSE(ChangeExt(out, "noext", nullptr));
  EXPECT_EQ(out, "noext");
  // With nullptr only the last extension goes, so "a.b.c" becomes "a.b".
  EXPECT_TRUE(ChangeExt(out, "a\\b.stg4_752", "stg4"));
  EXPECT_EQ(out, "a\\b.stg4");
  EXPECT_TRUE(ChangeExt(out, "a.b.c", nullptr));
  EXPECT_EQ(out, "a.b");
  // The digits 1 and 2 go in before the extension as "_12".
  EXPECT_TRUE(AddNumberSuffix(out, "a.b", 1, 2));
  EXPECT_EQ(out, "a_12.b");
  std::string p = "x.txt";
  EXPECT_TRUE(RemoveExt(p));
  EXPECT_EQ(p, "x");
  EXPECT_FALSE(RemoveExt(p));
  EXPECT_TRUE(GetExt(out, "f.rkg"));
  EXPECT_EQ(out, "rkg");
}

TEST(PathHelpers, LimitsOf259CharactersHold) {
  std::string longPath(258, 'a');
  longPath[250] = '.';
  std::string out = "keep";
  // The dot sits at index 250, so the stem keeps 251 characters. Adding "longextension" would make
  // 264, which is over kMaxPathChars, while "x" makes 252 and fits.
  EXPECT_FALSE(ChangeExt(out, longPath, "longextension"));
  // The input is 259 characters, and adding "_12" would take it to 262.
  EXPECT_FALSE(AddNumberSuffix(out, longPath + "x", 1, 2));
  EXPECT_TRUE(ChangeExt(out, longPath, "x"));
  EXPECT_LE(out.size(), kMaxPathChars);
  std::string huge(100000, 'b');
  EXPECT_FALSE(ChangeExt(out, huge, "x"));
  EXPECT_LE(out.size(), kMaxPathChars);
  EXPECT_FALSE(FindLatestVersion(out, huge, "stg4"));
}

// The trail byte 0x5C of kHyou must not be taken as the last separator, or the name would lose its
// first byte.
TEST(PathHelpers, StripDirectoryKeepsATrailByteBackslash) {
  std::string p = "data\\stg4\\" + kHyou + "a.stg4";
  StripDirectory(p);
  EXPECT_EQ(p, kHyou + "a.stg4");
  p = "x/y\\z";
  StripDirectory(p);
  EXPECT_EQ(p, "z");
}

TEST(PathHelpers, RelativeAndFullPaths) {
  cTempDir dir;
  std::string p = "data\\a.dat";
  EXPECT_TRUE(ToFullPath(p));
  EXPECT_TRUE(plat::IsAbsoluteGamePath(p));
  EXPECT_TRUE(ToRelativePath(p));
  // The round trip comes back relative to the current folder, which is the temporary one, so the
  // file written next is found by that path.
  EXPECT_EQ(p, ".\\data\\a.dat");
  dir.Write("data/a.dat", "x");
  EXPECT_TRUE(plat::FileExists(p));
}

TEST(PathResolver, FindsFilesWhateverTheirCaseAndSeparators) {
  cTempDir dir;
  dir.Write("bmp/Block.bmp", "B");
  dir.Write(plat::SjisToUtf8(kHyou) + "/a.txt", "H");
  EXPECT_TRUE(plat::FileExists("BMP\\block.BMP"));
  EXPECT_EQ(plat::NativePath("BMP\\block.BMP"), "bmp/Block.bmp");
  EXPECT_TRUE(plat::FileExists(kHyou + "\\A.TXT"));
  // The path splits only at the real backslash, giving the folder and "a".
  EXPECT_EQ(plat::SplitGamePath(kHyou + "\\a").size(), 2u);
  EXPECT_FALSE(plat::FileExists("bmp\\missing.bmp"));
  EXPECT_FALSE(plat::FileExists(""));
}

TEST(TextHelpers, CountCharsAndDoubleBytes) {
  // The newline is not counted as a character.
  EXPECT_EQ(CountChars("ab\ncd"), 4);
  EXPECT_EQ(CountChars(kHyou + "a"), 2);
  EXPECT_EQ(CountChars(std::string("\x95")), 1);  // a lone lead byte at the end
  EXPECT_TRUE(IsSjisDoubleByte(kHyou.c_str()));
  // A lead byte followed by a newline is no pair.
  EXPECT_FALSE(IsSjisDoubleByte("\x95\n"));
}

TEST(TextHelpers, SafeSubstr) {
  struct Case {
    int start, count;
    const char* want;
  } cases[] = {{0, 3, "abc"}, {-2, 4, "ab"}, {7, 1, ""}, {2, 0, ""}, {3, -1, "def"}, {4, 99, "ef"}, {6, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
    // Worked examples: start -2 with count 4 covers -2..1, of which only "ab" lies in the text. A
    // negative count takes the rest, so 3 gives "def". A start at or past the end gives "".
    EXPECT_EQ(SafeSubstr("abcdef", c.start, c.count), c.want);
  }
  std::string s("ab\0c", 4);
  // The string is cut at its first zero byte, and 2 is the length that remains.
  EXPECT_EQ(TrimToCString(s), 2);
}

TEST(Random, ClassicSequenceAndRanges) {
  plat::SRand(1);
  EXPECT_EQ(plat::Rand(), 41);
  EXPECT_EQ(plat::Rand(), 18467);
  EXPECT_EQ(plat::Rand(), 6334);
  EXPECT_EQ(plat::Rand(), 26500);
  // A range takes a + rand() % (b - a + 1), its bounds swapped when b < a: from
  // seed 1 the draws 41, 18467, 6334, 26500 give 1 + 1, 1 + 2, -3 + 6, and over
  // the whole int range (2^32 values) INT32_MIN + 26500.
  plat::SRand(1);
  EXPECT_EQ(RandRange(5, 1), 2);
  EXPECT_EQ(RandRange(1, 5), 3);
  EXPECT_EQ(RandRange(-3, 4), 3);
  EXPECT_EQ(RandRange(INT32_MIN, INT32_MAX), INT32_MIN + 26500);
  EXPECT_EQ(RandRange(7, 7), 7);
}

}  // namespace
