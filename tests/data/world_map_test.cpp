// The world map: its file in every version, its validation, resizing, the
// comparisons of its entries, and damaged files. The entry an event offers is the
// world map's rule (tests/modes/menu_rules_test.cpp).
#include <gtest/gtest.h>

#include "data/project_globals.h"
#include "data/world_map.h"
#include "platform/sjis.h"
#include "tests/data/palette_checks.h"
#include "tests/support/stage_layout.h"
#include "tests/support/temp_dir.h"

namespace {

using fix::Value;

// Lays out height rows of pitch cells but fills only the first width cells of each row with (x +
// y) % 10, so the padding columns stay 0; Cells(20, 15, 32) gives 480 values, and cell (3, 4) at
// index 4 * 32 + 3 = 131 holds 7.
std::vector<double> Cells(int width, int height, int pitch) {
  std::vector<double> cells(static_cast<size_t>(height * pitch), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) cells[static_cast<size_t>(y * pitch + x)] = (x + y) % 10;
  return cells;
}

// Every numeric field gets a distinct value so a field read from the wrong place shows up; only
// the needed total varies, so the version test can expect it to be 0.
Value TemplateEntry(int needed) {
  return Value().F("passage", 1).F("symbol row", 2).F("stage number", 3).F("no auto start", 1).F("replayable", 1)
      .F("after clear", 2).F("needed flag", 4).F("variable", 5).F("variable value", 6).F("comparison", 7)
      .F("needed total", needed).S("name", "first").S("stage file", "data\\stg4\\w01-1.stg4");
}

// A 20 x 15 map with a pitch of 32 (1 << 5, the shift stored beside it), two identical chips and
// one template holding one entry; needed reaches that template entry as well as the events built
// by the caller.
Value Map(std::vector<Value> events, int needed = 9) {
  Value chip = Value().F("stored", 3).F("impassable", 1).F("picture", 4).S("name", "rock").S("label", "x");
  return Value()
      .F("width", 20).F("height", 15).F("pitch", 32).F("pitch shift", 5).F("start column", 3).F("start row", 4)
      .F("background colour", 17).F("background picture shown", 1).S("name", "map").S("background picture", "w.bmp")
      .Recs("chips", {chip, chip})
      .Nums("cells", Cells(20, 15, 32))
      .Recs("events", std::move(events))
      .Recs("templates", {Value().S("name", "T").Recs("entries", {TemplateEntry(needed)})});
}

// Each event carries two entries, so entry lists of more than one are read and written.
Value MapEvent(int col, int row, int needed = 9) {
  return Value()
      .F("column", col)
      .F("row", row)
      .S("name", "ev")
      .Recs("entries", {TemplateEntry(needed), TemplateEntry(needed)});
}

TEST(WorldMapFile, VersionsBeforeTheResultTotalReadItAsZero) {
  palfix::SetUpDatabase();
  for (uint32_t v : palfix::Versions({209})) {
    // Files older than 209 carry no needed total, so both the events' entries and the template's
    // entry must come back as 0, while 209 and later keep 9.
    const int needed = v < 209 ? 0 : 9;
    palfix::ExpectUpgrade<cEdWorldMap>(fix::WorldMapLayout(), v, Map({MapEvent(1, 2)}),
                                       Map({MapEvent(1, 2, needed)}, needed));
  }
}

// Held inside the map from both sides: a start cell or an event beyond either edge
// would put the figure, or an event's symbol, off the map.
TEST(WorldMapFile, TheStartCellAndTheEventsStayInsideTheMap) {
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, and negating it
  // would not give an int.
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  struct Case {
    int startCol, startRow, heldCol, heldRow;
    const char* report;  // a line of the report log, or null when nothing is held
  };
  // Each coordinate is clamped on its own into 0..19 and 0..14: 30 becomes 19, -1 becomes 0, and
  // the two extremes become 0 and 14 without overflowing; (0, 14) already lies inside and must log
  // nothing.
  const Case cases[] = {
      {30, 15, 19, 14, "start cell (30, 15) is outside the 20 x 15 map; (19, 14) is used"},
      {-1, 3, 0, 3, "start cell (-1, 3) is outside the 20 x 15 map; (0, 3) is used"},
      {kMin, kMax, 0, 14, "start cell (-2147483648, 2147483647) is outside the 20 x 15 map; (0, 14) is used"},
      {0, 14, 0, 14, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startCol);
    cTempDir dir;
    // Only (2, 3) and (19, 14) lie inside; column 25, row 15, column -1, column 20, (kMin, kMin)
    // and row -1 are the six that must be dropped.
    Value stored = Map({MapEvent(25, 1), MapEvent(2, 3), MapEvent(4, 15), MapEvent(-1, 2), MapEvent(19, 14),
                        MapEvent(20, 0), MapEvent(kMin, kMin), MapEvent(3, -1)});
    stored.F("start column", c.startCol).F("start row", c.startRow);
    Value expected = Map({MapEvent(2, 3), MapEvent(19, 14)});
    expected.F("start column", c.heldCol).F("start row", c.heldRow);
    palfix::ExpectUpgrade<cEdWorldMap>(fix::WorldMapLayout(), 752, stored, expected);
    // The same version-752 bytes also go through Load itself, so the lines it writes to the report
    // log can be checked.
    dir.Write("data/WorldMap.dat", fix::RecordFile(752, fix::WorldMapLayout(), stored));
    cEdWorldMap map;
    ASSERT_EQ(map.Load("data\\WorldMap.dat"), 1);
    if (c.report) {
      EXPECT_TRUE(dir.ReportContains(std::string("data\\WorldMap.dat : ") + c.report));
    }
    // Ties the clamping line to the cases that have one, so an inside start cell must log nothing.
    EXPECT_EQ(dir.ReportContains("is outside the 20 x 15 map"), c.report != nullptr);
    EXPECT_TRUE(dir.ReportContains("data\\WorldMap.dat : 6 events stand outside the 20 x 15 map; removed"));
  }
}

TEST(WorldMapFile, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  auto file = [](Value v) { return fix::RecordFile(752, fix::WorldMapLayout(), v); };
  auto cut = file(Map({MapEvent(1, 1)}));
  // Removing the last 7 bytes ends the file partway through its data.
  cut.resize(cut.size() - 7);
  const Case cases[] = {
      {"a grid smaller than the map", file(Map({}).Nums("cells", Cells(20, 14, 32)))},
      {"a pitch that does not fit the width", file(Map({}).F("pitch", 16).F("pitch shift", 4))},
      {"a width of 0", file(Map({}).F("width", 0))},
      {"truncated", cut},
      {"a count beyond the file", file(Map({}).Nums("cells", {}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTempDir dir;
    dir.Write("data/WorldMap.dat", c.bytes);
    cEdWorldMap map;
    // Set before the load and checked after it: a refused file must return 0 and leave the map
    // untouched rather than half filled.
    map.nStartX = 5;
    EXPECT_EQ(map.Load("data\\WorldMap.dat"), 0);
    EXPECT_EQ(map.nStartX, 5);
    EXPECT_TRUE(dir.ReportContains("data\\WorldMap.dat : offset"));
  }
}

TEST(WorldMapRecord, AFreshMapHasItsDefaults) {
  cEdWorldMap m;
  EXPECT_EQ(m.strName, SJ("ワールド"));
  EXPECT_EQ(m.nWidth, 20);
  EXPECT_EQ(m.nHeight, 15);
  EXPECT_EQ(m.nPitch, 32);
  EXPECT_EQ(m.nPitchShift, 5);
  EXPECT_EQ(m.nStartX, 9);
  EXPECT_EQ(m.nStartY, 7);
  EXPECT_EQ(m.nBgColor, 16);
  EXPECT_EQ(m.Cells, cVector<int32_t>(480));
  ASSERT_EQ(m.Chips.Count(), 10);
  EXPECT_EQ(m.Chips[4].bBlock, 1);
  EXPECT_EQ(m.Chips[4].strLabel, SJ("通行不可"));
  EXPECT_EQ(m.Chips[5].bBlock, 0);
  EXPECT_EQ(m.Chips[9].nPicture, 9);
  EXPECT_EQ(m.Chips[9].strLabel, SJ("通行可"));
  EXPECT_TRUE(m.Events.empty());
  ASSERT_EQ(m.Templates.Count(), 1);
  EXPECT_EQ(m.Templates[0].strName, SJ("デフォルト"));
  EXPECT_EQ(m.Templates[0].Stages.Count(), 1);
}

// The pitch is the smallest power of two at least as wide as the map, with its shift: 33 gives 64
// and 6, 32 gives 32 and 5, 1 gives 1 and 0, 2 gives 2 and 1.
TEST(WorldMapRecord, SetSizeComputesThePitchAndKeepsTheCellsBothSizesHold) {
  struct Case {
    int width, height, pitch, shift;
  } cases[] = {{33, 10, 64, 6}, {32, 10, 32, 5}, {1, 1, 1, 0}, {20, 15, 32, 5}, {2, 3, 2, 1}};
  for (const Case& c : cases) {
    cEdWorldMap m;
    EXPECT_EQ(m.SetSize(c.width, c.height), 1);
    EXPECT_EQ(m.nPitch, c.pitch) << c.width;
    EXPECT_EQ(m.nPitchShift, c.shift) << c.width;
    EXPECT_EQ(m.Cells.Count(), c.height * c.pitch);
  }
  cEdWorldMap m;
  // Every value is nonzero and unique, so a cell that was moved to the wrong place or lost shows
  // up; the index uses the old pitch of 32.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) m.Cells[static_cast<size_t>(x + (y << 5))] = 100 * y + x + 1;
  // The copy lets the growing and the shrinking both start from the same cells.
  cEdWorldMap grown = m;
  ASSERT_EQ(grown.SetSize(40, 20), 1);
  // Shrinking to 10 x 5 halves the pitch to 16, so the cells that are kept must move to x + (y <<
  // 4).
  ASSERT_EQ(m.SetSize(10, 5), 1);
  EXPECT_EQ(m.nPitch, 16);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(m.Cells[static_cast<size_t>(x + (y << 4))], 100 * y + x + 1);
  // Growing to 40 x 20 gives a pitch of 64; the old cells keep their place and the new area reads
  // 0.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(grown.Cells[static_cast<size_t>(x + (y << 6))], x < 20 && y < 15 ? 100 * y + x + 1 : 0);
  // A size of 0 changes nothing.
  EXPECT_EQ(m.SetSize(0, 5), 0);
  EXPECT_EQ(m.SetSize(5, 0), 0);
  EXPECT_EQ(m.nWidth, 10);
  // Still 5 rows of pitch 16 from the earlier shrink.
  EXPECT_EQ(m.Cells.Count(), 80);
}

TEST(WorldMapRecord, ComparisonsOfTheStageEntries) {
  struct Case {
    int v, c, kind;
    bool holds;
  } cases[] = {{3, 3, 0, true},    {3, 4, 0, false},  {3, 4, 1, true},   {4, 4, 2, true},  {3, 4, 2, false},
               {4, 4, 3, true},    {5, 4, 3, false},  {5, 4, 4, true},   {4, 4, 4, false}, {3, 4, 5, true},
               {-8, 4, 6, true},   {7, 0, 6, true},   {7, 2, 6, false},  {7, 2, 7, true},  {7, 0, 7, false},
               {INT32_MIN, -1, 6, true}, {1, 1, 8, false}};
  // The table fits 0 equal, 1 unequal, 2 at least, 3 at most and 4 greater; kind 5 holds for 3
  // against 4; 6 holds when v divides evenly by c and 7 when it does not, with a c of 0 counting
  // as even; kind 8 is false even for 1 against 1. INT32_MIN against -1 must hold although a plain
  // % would overflow there.
  for (const Case& c : cases) EXPECT_EQ(WorldCompare(c.v, c.c, c.kind), c.holds) << c.v << " " << c.kind << " " << c.c;
}

}  // namespace
