// The play sweep finds every value a file holds, however its reader takes it: a
// member read after a record's registered ones is a field of the table when the
// reader names it, and a value read without a name stops the table instead of
// being left out of it unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/record.h"
#include "data/save_data.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tools/play_sweep/sweep_fields.h"

namespace {

// A record with a member after its registered ones, read with its name or without.
class cSweepAppendixRecord : public cRecord {
  RECORD_CLASS(cSweepAppendixRecord)
 public:
  int32_t nKept = 0;
  int16_t nAfter = 0;
  bool bNamed = true;
  void RegisterFields(uint32_t) override {
    RegisterNoFields();
    REG(nKept);
  }
  bool Read(cDataFile& file) override {
    if (!cRecord::Read(file)) return false;
    return bNamed ? ReadMember(file, &nAfter, 1, "nAfter") : file.ReadBytes(&nAfter, 2, "nAfter");
  }
};

std::vector<std::string> FieldNames(const std::vector<cSweepField>& fields) {
  std::vector<std::string> names;
  for (const cSweepField& f : fields) names.push_back(f.name);
  return names;
}

TEST(SweepFields, AMemberReadAfterTheRegisteredOnesIsAFieldOnlyWhenNamed) {
  // Version word, one field (nKept), no strings, then nAfter.
  const std::vector<uint8_t> bytes = cBytes().U32(kDataVersion).U32(1).I32(7).U32(0).U16(9).v;
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "read without a name");
    std::string error;
    const std::vector<cSweepField> fields = FieldsRead("appendix.dat", [&] {
      DataFilePtr file = DataFileFromBytes(bytes, "appendix.dat");
      cSweepAppendixRecord r;
      r.bNamed = named;
      return r.Read(*file) && r.nAfter == 9;
    }, error);
    if (named) {
      EXPECT_EQ(error, "");
      ASSERT_EQ(FieldNames(fields), (std::vector<std::string>{"cSweepAppendixRecord.nKept", "cSweepAppendixRecord.nAfter"}));
      EXPECT_EQ(fields[1].offsets, std::vector<size_t>{16});
      EXPECT_EQ(fields[1].size, 2);
      EXPECT_EQ(fields[1].kind, eSweepKind::kSigned);
    } else {
      EXPECT_TRUE(fields.empty());
      EXPECT_NE(error.find("2 bytes at offset 16 (nAfter)"), std::string::npos) << error;
    }
  }
}

// The placements of a stage (and of the palette's and a save's copies of a
// character) and a save's time are read after the records' registered members.
TEST(SweepFields, PlacementsAndTheSaveTimeAreFieldsOfTheTable) {
  cTempDir dir;
  ASSERT_EQ(RunProgram("korvane-mkdemo", {"--sweep", dir.Path()}, dir.Path()).exitCode, 0);
  const std::vector<std::string> placements = {"cEdBlock.nCol", "cEdBlock.nRow", "cEdChara.nCol", "cEdChara.nRow",
                                               "cEdChara.nCarriedItem", "cEdItem.nCol", "cEdItem.nRow"};
  for (const char* file : {"data\\stg4\\w01-1.stg4_752", "data\\stg4\\s01-1.stg4_752", "data\\CommonPalette.cplt4"}) {
    SCOPED_TRACE(file);
    std::string error;
    const std::vector<std::string> names = FieldNames(SweepFieldsOf(file, error));
    EXPECT_EQ(error, "");
    for (const std::string& p : placements) EXPECT_EQ(std::count(names.begin(), names.end(), p), 1) << p;
  }
  std::filesystem::create_directories("user_data/story");
  cSaveData save;
  save.SaveTime = {2024, 5, 3, 17, 23, 59, 58, 999};
  ASSERT_EQ(save.Save("user_data\\story\\Story01.dat"), 1);
  std::string error;
  const std::vector<cSweepField> fields = SweepFieldsOf("user_data\\story\\Story01.dat", error);
  EXPECT_EQ(error, "");
  for (const char* member : {"wYear", "wMonth", "wDayOfWeek", "wDay", "wHour", "wMinute", "wSecond", "wMilliseconds"}) {
    const std::string name = std::string("cSaveData.SaveTime.") + member;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const cSweepField& f) { return f.name == name; });
    ASSERT_NE(it, fields.end()) << name;
    EXPECT_EQ(it->size, 2);
    EXPECT_EQ(it->kind, eSweepKind::kUnsigned);
  }
}

}  // namespace
