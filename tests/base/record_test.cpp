/*
 * Tests the versioned binary record format. A record is written as a version number, then a count
 * of fields and the fields, then a count of strings, each string as a length and its bytes, then
 * any lists of nested records. cBytes builds the expected bytes, and WrittenBytes and
 * DataFileFromBytes go between records and memory. The cases check the exact layout, fields gated
 * by version, files with fewer items than registered, copies, refused damaged files and saves that
 * fail without touching the old file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/base/record.h"
#include "platform/files.h"
#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_records.h"

namespace {

cBytes ExampleFile() {
  // version, N=3, 7, (1, 2), 3, S=2, "ab", ""
  return cBytes().U32(752).U32(3).I32(7).U16(1).U16(2).U8(3).U32(2).Str("ab").Str("");
}

// Below version 300 the second integer slot holds 999, which must not end up in m_nNew. From 300
// on it holds 12, which is read as m_nNew.
cBytes GatedFile(uint32_t version) {
  cBytes b;
  b.U32(version);
  if (version < 300)
    b.U32(3).I32(11).I32(999).F64(2.25);
  else
    b.U32(3).I32(11).I32(12).F64(2.25);
  // One string, "old", then a list of one nested record. The bytes of that record are the same as
  // those of ExampleFile.
  b.U32(1).Str("old").U32(1);
  b.U32(3).I32(7).U16(1).U16(2).U8(3).U32(2).Str("ab").Str("");
  return b;
}

TEST(RecordFile, WorkedExampleIsWrittenByteForByteAndReadBack) {
  cExampleRecord r;
  r.m_nValue = 7;
  r.m_sPair[0] = 1;
  r.m_sPair[1] = 2;
  r.m_bFlag = 3;
  r.m_strA = "ab";
  EXPECT_EQ(WrittenBytes(r), ExampleFile().v);

  cExampleRecord back;
  DataFilePtr f = DataFileFromBytes(ExampleFile().v);
  ASSERT_TRUE(back.Read(*f));
  EXPECT_TRUE(f->AtEnd());
  EXPECT_EQ(back.m_nValue, 7);
  EXPECT_EQ(back.m_sPair[1], 2);
  EXPECT_EQ(back.m_bFlag, 3);
  EXPECT_EQ(back.m_strA, "ab");
  EXPECT_EQ(back.m_strB, "");
}

TEST(RecordFile, FieldOfALaterVersionKeepsItsDefaultAndIsWrittenAtTheCurrentVersion) {
  cTempDir dir;
  dir.Write("old.dat", GatedFile(250).v);
  cGatedRecord r;
  // The old file is read through its own layout, and m_nNew keeps its default of 77.
  ASSERT_EQ(r.Load("old.dat"), 1);
  EXPECT_EQ(r.m_nFirst, 11);
  EXPECT_EQ(r.m_nNew, 77);  // not in version 250
  EXPECT_EQ(r.m_dReal, 2.25);
  ASSERT_EQ(r.m_List.size(), 1u);
  EXPECT_EQ(r.m_List[0].m_strA, "ab");

  ASSERT_EQ(r.Save("new.dat"), 1);
  cBytes expect = GatedFile(752);
  // Offset 12 is the second field: the version takes bytes 0 to 3, the field count 4 to 7 and the
  // first field 8 to 11. Its low byte becomes 77.
  expect.v[8 + 4] = 77;  // m_nNew written with its default
  EXPECT_EQ(dir.Read("new.dat"), expect.v);
}

TEST(RecordFile, FewerFieldsAndStringsThanRegisteredLeaveTheRestAsTheyWere) {
  cExampleRecord r;
  r.m_bFlag = 9;
  r.m_strB = "x\ry";
  // A field count of 2 reads only m_nValue and m_sPair, so m_bFlag keeps 9. A string count of 1
  // reads only m_strA.
  auto bytes = cBytes().U32(752).U32(2).I32(4).U16(5).U16(6).U32(1).Str("a\r\nb").v;
  DataFilePtr f = DataFileFromBytes(bytes);
  ASSERT_TRUE(r.Read(*f));
  EXPECT_EQ(r.m_nValue, 4);
  EXPECT_EQ(r.m_bFlag, 9);
  EXPECT_EQ(r.m_strA, "a\nb");
  EXPECT_EQ(r.m_strB, "xy");  // every registered string loses its carriage returns
}

TEST(RecordFile, StringsAreCutAtTheirFirstZeroByte) {
  cExampleRecord r;
  r.m_strA = std::string("ab\0cd", 5);
  auto bytes = WrittenBytes(r);
  // Only "ab" is written, and its length says 2.
  auto expect = cBytes().U32(752).U32(3).I32(0).U16(0).U16(0).U8(0).U32(2).Str("ab").Str("").v;
  EXPECT_EQ(bytes, expect);
}

TEST(RecordFile, ContainerRecordIsItsVersionAndEightZeroBytes) {
  cContainerRecord r;
  EXPECT_EQ(WrittenBytes(r), cBytes().U32(752).U32(0).U32(0).v);
}

TEST(RecordFile, CopiesWriteTheirOwnValues) {
  cExampleRecord a;
  a.m_nValue = 1;
  a.m_strA = "source";
  a.Write(*cDataFile::ForWriting("m"));  // the source's references are registered
  // If a copy wrote through the source's registered references, both checks below would show 1 and
  // "source".
  cExampleRecord copy(a);
  copy.m_nValue = 2;
  copy.m_strA = "copy";
  cExampleRecord assigned;
  assigned = a;
  assigned.m_nValue = 3;
  assigned.m_strA = "assigned";
  EXPECT_EQ(WrittenBytes(copy), cBytes().U32(752).U32(3).I32(2).U16(0).U16(0).U8(0).U32(2).Str("copy").Str("").v);
  EXPECT_EQ(WrittenBytes(assigned),
            cBytes().U32(752).U32(3).I32(3).U16(0).U16(0).U8(0).U32(2).Str("assigned").Str("").v);
  EXPECT_EQ(WrittenBytes(a), cBytes().U32(752).U32(3).I32(1).U16(0).U16(0).U8(0).U32(2).Str("source").Str("").v);
}

TEST(RecordFile, ResetAndCopyFields) {
  cExampleRecord a, b;
  a.m_nValue = 5;
  a.m_strA = "x";
  b.CopyFields(a);
  EXPECT_EQ(b.m_nValue, 5);
  EXPECT_EQ(b.m_strA, "x");
  b.ResetFields();
  EXPECT_EQ(b.m_nValue, 0);
  EXPECT_EQ(b.m_strA, "");
}

TEST(RecordFile, OpenDataFileWithAnEmptyPathOpensErr) {
  cTempDir dir;
  // With no file named err in the folder an empty path gives nullptr. Once err exists, the empty
  // path opens it and its version is also left in nReadVersion.
  EXPECT_EQ(OpenDataFile(""), nullptr);
  EXPECT_EQ(OpenDataFile(nullptr), nullptr);
  dir.Write("err", cBytes().U32(99).v);
  DataFilePtr f = OpenDataFile("");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Version(), 99u);
  EXPECT_EQ(nReadVersion, 99u);
}

// Damaged files: the load fails, the target keeps every value, the report log
// says where, and nothing is allocated for counts the file cannot hold.
struct DamageCase {
  const char* name;
  std::vector<unsigned char> bytes;
};

// Writes v little-endian over the four bytes at offset at.
std::vector<unsigned char> Patch(std::vector<unsigned char> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  return b;
}

TEST(RecordFile, DamagedFilesAreRefusedAndLeaveTheTargetUnchanged) {
  const auto good = GatedFile(752).v;
  // Offsets in GatedFile(752): the field count is at 4, the three fields fill 8 to 23, the string
  // count is at 24, the length of "old" at 28, and the list count at 36, because "old" takes four
  // bytes after its length.
  const size_t fieldCount = 4, stringCount = 24, firstLen = 28, listCount = 36;
  std::vector<DamageCase> cases;
  // The same three extreme counts are tried in each of the four places.
  for (uint32_t bad : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu}) {
    cases.push_back({"field count", Patch(good, fieldCount, bad)});
    cases.push_back({"string count", Patch(good, stringCount, bad)});
    cases.push_back({"string length", Patch(good, firstLen, bad)});
    cases.push_back({"list count", Patch(good, listCount, bad)});
  }
  // One more field or string than the version defines; a list longer than the file.
  cases.push_back({"one field too many", Patch(good, fieldCount, 4)});
  cases.push_back({"one string too many", Patch(good, stringCount, 2)});
  cases.push_back({"string past the end", Patch(good, firstLen, 200)});
  cases.push_back({"list of two with one", Patch(good, listCount, 2)});
  // Every cut from just after the version up to one byte short of the whole file.
  for (size_t cut = 4; cut < good.size(); ++cut)
    cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.begin() + cut)});

  cTempDir dir;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(c.bytes.size()));
    dir.Write("bad.dat", c.bytes);
    cGatedRecord r;
    r.m_nFirst = 123;
    r.m_strName = "keep";
    r.m_List.resize(2);
    // Every case must fail and leave m_nFirst, m_strName and the two list entries as they were set
    // above.
    EXPECT_EQ(r.Load("bad.dat"), 0);
    EXPECT_EQ(r.m_nFirst, 123);
    EXPECT_EQ(r.m_strName, "keep");
    EXPECT_EQ(r.m_List.size(), 2u);
  }
  EXPECT_TRUE(dir.ReportContains("bad.dat : offset "));
  EXPECT_FALSE(dir.ReportContains("err V["));
}

TEST(RecordFile, OddButDefinedInputsReadAsDefined) {
  // Version 0 is read with the oldest layout, 753 and 0xFFFFFFFF with the newest;
  // a string length of 0 (never written) reads as empty.
  for (uint32_t version : {0u, 753u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(version);
    auto bytes = GatedFile(version).v;
    cGatedRecord r;
    DataFilePtr f = DataFileFromBytes(bytes);
    ASSERT_TRUE(r.Read(*f)) << f->Error();
    // Only versions from 300 on read m_nNew from the second slot.
    EXPECT_EQ(r.m_nNew, version < 300 ? 77 : 12);
  }
  // Version 752, no fields, two strings, both with length 0.
  auto bytes = cBytes().U32(752).U32(0).U32(2).U32(0).U32(0).v;
  cExampleRecord r;
  r.m_strA = "x";
  ASSERT_TRUE(r.Read(*DataFileFromBytes(bytes)));
  EXPECT_EQ(r.m_strA, "");
}

TEST(RecordFile, FailedSaveKeepsTheOldFile) {
  cTempDir dir;
  cExampleRecord r;
  r.m_nValue = 1;
  ASSERT_EQ(r.Save("rec.dat"), 1);
  auto before = dir.Read("rec.dat");
  r.m_nValue = 2;
  plat::InjectWriteFailures(1);
  // One injected write failure makes the save return 0, and the earlier bytes stay on disk.
  EXPECT_EQ(r.Save("rec.dat"), 0);
  EXPECT_EQ(dir.Read("rec.dat"), before);
  EXPECT_EQ(r.Save("no_such_folder\\rec.dat"), 0);
  EXPECT_EQ(dir.Read("rec.dat"), before);
  // A read-only folder, where the file system enforces it (not for root).
  if (geteuid() != 0) {
    dir.Write("ro/rec.dat", before);
    // The folder loses write permission, so no new file can be made in it.
    chmod((dir.Path() + "/ro").c_str(), 0555);
    EXPECT_EQ(r.Save("ro\\rec.dat"), 0);
    EXPECT_EQ(dir.Read("ro/rec.dat"), before);
  }
}

}  // namespace
