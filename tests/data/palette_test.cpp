// The common palette: entry 0 and padding, inheritance of every group of the three
// definition classes, links to later, missing and own entries, old files.
#include <gtest/gtest.h>

#include "data/project_globals.h"
#include "data/startup_data.h"
#include "platform/sjis.h"
#include "tests/data/palette_checks.h"
#include "tests/data/stage_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using palfix::Bytes;
using palfix::Value;
using palfix::CommandValue;
using palfix::ConditionValue;
// New definitions as they are written (a block without graphic neither collides
// nor is kept).
using stagefix::DefaultBlock;
using stagefix::DefaultChara;
using stagefix::DefaultItem;
using stagefix::Zeros;
using Values = std::vector<Value>;
using Names = std::vector<std::string>;

// Lists are moved in, so callers pass them by value or as temporaries.
Value PaletteOf(Values blocks, Values charas, Values items) {
  return Value().Recs("blocks", std::move(blocks)).Recs("characters", std::move(charas)).Recs("items", std::move(items));
}

// A flow fired by `trigger` that runs the one given command.
Value FlowOf(int trigger, Value command) { return Value().F("trigger", trigger).Recs("commands", {std::move(command)}); }

// Each test starts from the ten-entry database of SetUpDatabase and an empty common palette. Tests
// that need a stage palette set one and clear it again.
class Palette : public ::testing::Test {
 public:
  void SetUp() override {
    palfix::SetUpDatabase();
    // The common palette is read at start-up, before any stage: links to stage
    // entries find no stage palette.
    StageData = cEdStage();
  }

  // Reads the palette file of `version`, writes it and compares with the current
  // file of `expected`; the expected file read and written again is unchanged.
  void ExpectPalette(uint32_t version, const Value& stored, const Value& expected) {
    palfix::ExpectUpgrade<cEdPalette>(fix::PaletteLayout(), version, stored, expected);
    // 752 is the version ExpectUpgrade writes its wanted bytes in, so both checks compare against
    // the same file.
    const Bytes current = fix::RecordFile(752, fix::PaletteLayout(), expected);
    cEdPalette again;
    ASSERT_TRUE(palfix::ReadBytes(again, current));
    EXPECT_TRUE(palfix::Written(again) == current) << "a current file read and written must not change";
  }
};

// Entry 0 of each list is reset on reading. Of block0 only its column and conditions survive, and
// of chara0 only its flows; the name, graphic, collision kind, mhp, operator and inherit flags
// fall back to defaults. Every list is then padded to two entries, so the empty item list comes
// back as two default items.
TEST_F(Palette, EntryZeroIsFixedAndShortListsArePadded) {
  const Value block0 = Value()
                           .F("graphic number", 5).F("collision kind", 2).S("name", "zero").N("column", 3)
                           .Nums("inherit flags", {1, 1}).Recs("conditions", {ConditionValue(1, 2)});
  const Value chara0 =
      Value().F("mhp", 99).F("operator", 0).S("name", "z").Recs("flows", {FlowOf(0, CommandValue(1, {}))});
  Value expectedBlock0 = DefaultBlock().N("column", 3).Recs("conditions", {ConditionValue(1, 2)});
  Value expectedChara0 = DefaultChara().Recs("flows", {FlowOf(0, CommandValue(1, {}))});
  ExpectPalette(752, PaletteOf({block0}, {chara0}, {}),
                PaletteOf({expectedBlock0, DefaultBlock()}, {expectedChara0, DefaultChara()}, {DefaultItem(), DefaultItem()}));
}

// One inheritance flag: its index in the inherit-flag list and the layout names of the members it
// copies from the linked entry.
struct cGroup {
  int group;  // -1: every flag set
  Names fields;
};

// What each inheritance group copies, by the layout names of the fixtures.
const std::vector<cGroup> kBlockGroups = {
    {0, {"name"}}, {1, {"conditions", "condition mode", "condition latch"}},
    {2, {"graphic kind", "graphic number", "graphic sub-number"}}, {3, {"drawing layer"}}, {4, {"hidden"}},
    {5, {"overlay flag", "overlay cell"}}, {6, {"collision kind"}}, {7, {"pass value"}},
    {8, {"floor effect", "floor effect value"}}, {9, {"item link kind", "item link index"}}, {10, {"keep flag"}}};

// 37 groups, numbered 0 to 36, one per character inherit flag; blocks have 11 and items 13, the
// flag counts ExpectGroups is given.
const std::vector<cGroup> kCharaGroups = {
    {0, {"name"}}, {1, {"operator", "input player"}}, {2, {"block pass value"}}, {3, {"cid"}},
    {4, {"conditions", "condition mode", "condition latch"}}, {5, {"facing"}}, {6, {"further copies"}},
    {7, {"spawn base x", "spawn step x", "spawn mirror x"}}, {8, {"spawn base y", "spawn step y", "spawn mirror y"}},
    {9, {"graphic kind", "graphic number", "graphic sub-number"}}, {10, {"animation set"}}, {11, {"z"}},
    {12, {"transparent"}}, {13, {"start effect", "start effect parameter 1", "start effect parameter 2"}},
    {14, {"death effect", "death effect parameter"}}, {15, {"mark shown", "mark"}}, {16, {"fixed facing"}},
    {17, {"flight"}}, {18, {"invincibility", "invincibility colour"}}, {19, {"full-cell flag"}}, {20, {"giant size"}},
    {21, {"auto-scroll sync"}}, {22, {"sight shape", "sight"}}, {23, {"mhp"}}, {24, {"msp"}}, {25, {"box kind"}},
    {26, {"power"}}, {27, {"imp"}}, {28, {"body-hit effect"}}, {29, {"def"}}, {30, {"impd"}}, {31, {"stop"}},
    {32, {"activity range", "activation mode"}}, {33, {"group number", "group link"}}, {34, {"getsc"}},
    {35, {"group-35 option"}}, {36, {"flows"}}};

// Group 12 copies the whole command list, which InheritedListsAreDeepCopies relies on as well.
const std::vector<cGroup> kItemGroups = {
    {0, {"name"}}, {1, {"conditions", "condition mode", "condition latch"}}, {2, {"offset x"}}, {3, {"offset y"}},
    {4, {"graphic kind", "graphic number", "graphic sub-number"}}, {5, {"group-5 option"}}, {6, {"hidden"}},
    {7, {"overlay flag", "overlay cell"}}, {8, {"size"}}, {9, {"take mode"}}, {10, {"item window"}}, {11, {"sound"}},
    {12, {"commands"}}};

// Source and target definitions: every member differs between the two.
Value SourceBlock() {
  // The source's inherit flags are all zero, so it is read as written and copies nothing itself.
  // Column and row lie in no group, so they are never copied.
  return Value()
      .S("name", "S").Recs("conditions", {ConditionValue(1, 5), ConditionValue(2, 6)}).F("condition mode", 1)
      .F("condition latch", 1).F("graphic kind", 1).F("graphic number", 7).F("graphic sub-number", 2)
      .F("drawing layer", 1).F("hidden", 1).F("overlay flag", 1).F("overlay cell", 20).F("collision kind", 2)
      .F("pass value", 5).F("floor effect", 3).F("floor effect value", 150).F("item link kind", 1)
      .F("item link index", 1).F("keep flag", 1).N("column", 4).N("row", 5).Nums("inherit flags", Zeros(11));
}
// Link kind 1 with index 1 points at common-palette entry 1, which, while this palette is read, is
// the source ExpectGroups places there. The flags are added per case. Members left unset keep
// their defaults, which still differ from the source's.
Value TargetBlock() {
  return Value()
      .F("link kind", 1).F("link index", 1).S("name", "T").Recs("conditions", {ConditionValue(3, 9)})
      .F("graphic number", 9).F("overlay cell", 4).F("collision kind", 1).F("pass value", 255).F("floor effect", 1)
      .F("floor effect value", 3).N("column", 6).N("row", 7);
}

// Two flows, with triggers 3 and 4, so the flows group visibly replaces the target's single flow.
// Condition kind 7 is the one the version-218 upgrade extends.
Value SourceChara() {
  return Value()
      .S("name", "S").Recs("conditions", {ConditionValue(4, 9), ConditionValue(7, 2)}).F("condition mode", 1)
      .F("condition latch", 1).F("facing", 1).F("further copies", 2).F("spawn base x", 10).F("spawn step x", 16)
      .F("spawn base y", -4).F("spawn step y", 8).F("spawn mirror x", 1).F("spawn mirror y", 1)
      .F("graphic number", 50).F("graphic kind", 2).F("graphic sub-number", 5).F("animation set", 9).F("z", 6)
      .F("transparent", 1).F("start effect", 7).F("start effect parameter 1", 3).F("start effect parameter 2", 4)
      .F("death effect", 8).F("death effect parameter", 5).F("mark shown", 1).F("mark", 30).F("operator", 2)
      .F("input player", 3).F("block pass value", 4).F("cid", 12).F("flight", 2).F("fixed facing", 0)
      .F("invincibility", 2).F("invincibility colour", 3).F("full-cell flag", 1).F("giant size", 4)
      .F("auto-scroll sync", 1).F("sight shape", 3).F("sight", 20).F("mhp", 500).F("msp", 60).F("stop", 150)
      .F("box kind", 2).F("power", 70).F("imp", -6).F("body-hit effect", 5).F("def", 40).F("impd", 7)
      .F("getsc", 1000).F("group-35 option", 0).F("group link", 1).F("group number", 11).F("activity range", 3)
      .F("activation mode", 1).N("column", 21).N("row", 13).N("carried item", -1).Nums("inherit flags", Zeros(37))
      .Recs("flows", {FlowOf(3, CommandValue(9, {1})), FlowOf(4, CommandValue(18, {2}))});
}
// The carried item, 3, belongs to no group and stays the target's in every case.
Value TargetChara() {
  return Value()
      .F("link kind", 1).F("link index", 1).S("name", "T").Recs("conditions", {ConditionValue(1, 1)})
      .F("further copies", 1).F("spawn base x", 1).F("spawn step x", 2).F("spawn base y", 3).F("spawn step y", 4)
      .F("graphic number", 60).F("graphic kind", 1).F("graphic sub-number", 1).F("animation set", 2).F("z", 2)
      .F("start effect", 1).F("start effect parameter 1", 1).F("start effect parameter 2", 2).F("death effect", 2)
      .F("death effect parameter", 1).F("mark", 3).F("operator", 1).F("input player", 0).F("block pass value", 1)
      .F("cid", 2).F("flight", 1).F("fixed facing", 1).F("invincibility", 1).F("invincibility colour", 1)
      .F("giant size", 2).F("sight shape", 1).F("sight", 2).F("mhp", 10).F("msp", 5).F("stop", 10).F("box kind", 1)
      .F("power", 1).F("imp", 1).F("body-hit effect", 1).F("def", 1).F("impd", 1).F("getsc", 1)
      .F("group-35 option", 1).F("group number", 1).F("activity range", 1).N("column", 1).N("row", 2)
      .N("carried item", 3).Recs("flows", {FlowOf(0, CommandValue(1, {}))});
}

// Command 35 is the one the version-218 upgrade turns into command 36 with an added 0 parameter.
Value SourceItem() {
  return Value()
      .S("name", "S").Recs("conditions", {ConditionValue(2, 3)}).F("condition mode", 1).F("condition latch", 1)
      .F("offset x", -8).F("offset y", 9).F("graphic number", 12).F("graphic kind", 1).F("graphic sub-number", 2)
      .F("group-5 option", 3).F("hidden", 1).F("overlay flag", 1).F("overlay cell", 7).F("item window", 0)
      .F("take mode", 2).F("size", 4).F("sound", 9).N("column", 5).N("row", 6).Nums("inherit flags", Zeros(13))
      .Recs("commands", {CommandValue(22, Zeros(18)), CommandValue(35, {3})});
}
// A single command, so group 12 shows as the count changing to the source's two.
Value TargetItem() {
  return Value()
      .F("link kind", 1).F("link index", 1).S("name", "T").F("offset x", 1).F("offset y", 2).F("graphic number", 3)
      .F("graphic kind", 2).F("group-5 option", 6).F("overlay cell", 1).F("item window", 1).F("take mode", 1)
      .F("size", 1).F("sound", 2).N("column", 1).Recs("commands", {CommandValue(1, {})});
}

// The palette with the source at entry 1 and the target, flagged for group g, at
// entry 2; after reading, the target holds the group's fields of the source and
// every flag is cleared.
void ExpectGroups(Palette& test, const std::vector<cGroup>& groups, int flagCount, const char* list,
                  const Value& source, const Value& target, const Value& fresh) {
  // The group cases plus one with every flag set, whose fields are the fields of all groups
  // together.
  std::vector<cGroup> cases = groups;
  Names all;
  for (const cGroup& g : groups) all.insert(all.end(), g.fields.begin(), g.fields.end());
  cases.push_back({-1, all});
  for (const cGroup& g : cases) {
    SCOPED_TRACE(std::string(list) + " group " + std::to_string(g.group));
    // Only the flag under test is raised, so any other member changing shows up in the byte
    // comparison.
    std::vector<double> flags = Zeros(flagCount);
    if (g.group < 0) flags.assign(static_cast<size_t>(flagCount), 1);
    else flags[static_cast<size_t>(g.group)] = 1;
    Value linked = target;
    linked.Nums("inherit flags", flags);
    // Expected is the target with exactly the group's members replaced by the source's and every
    // flag zero, since reading a palette clears its flags once links are resolved.
    Value expected = target;
    palfix::Take(expected, source, g.fields);
    expected.Nums("inherit flags", Zeros(flagCount));
    // The two untested lists are stored empty and come back padded with two default entries.
    Value stored = PaletteOf({}, {}, {});
    Value want = PaletteOf({DefaultBlock(), DefaultBlock()}, {DefaultChara(), DefaultChara()},
                         {DefaultItem(), DefaultItem()});
    // The source sits at index 1 and the target at 2, matching the target's link index of 1. Entry
    // 0 is stored empty and reads back as `fresh`, the list's default definition. For example,
    // character group 23 turns the target's mhp of 10 into the source's 500 and leaves everything
    // else as the target's.
    stored.lists[list].recs = {Value(), source, linked};
    want.lists[list].recs = {fresh, source, expected};
    test.ExpectPalette(752, stored, want);
  }
}

// The flag counts 11, 37 and 13 equal the sizes of the three group lists.
TEST_F(Palette, EachInheritGroupCopiesExactlyItsFields) {
  ExpectGroups(*this, kBlockGroups, 11, "blocks", SourceBlock(), TargetBlock(), DefaultBlock());
  ExpectGroups(*this, kCharaGroups, 37, "characters", SourceChara(), TargetChara(), DefaultChara());
  ExpectGroups(*this, kItemGroups, 13, "items", SourceItem(), TargetItem(), DefaultItem());
}

// Entry 1 links forward to entry 2 with only flag 10, the animation set, raised. It resolves
// against the later entry's defaults, so it ends with 0, neither its own 3 nor the later entry's
// 5. The link stays, while all eleven flags are zeroed.
TEST_F(Palette, ALinkToALaterEntryTakesItsDefaultsAndFlagsAreClearedAfterReading) {
  Value early = TargetChara().F("link index", 2).F("animation set", 3).Nums("inherit flags", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  const Value later = SourceChara().F("animation set", 5);
  cEdPalette p;
  ASSERT_TRUE(palfix::ReadBytes(p, fix::RecordFile(752, fix::PaletteLayout(), PaletteOf({}, {Value(), early, later}, {}))));
  EXPECT_EQ(p.Charas[1].nAnimeSet, 0);
  EXPECT_EQ(p.Charas[1].nLinkKind, 1);
  EXPECT_EQ(p.Charas[1].nLinkIndex, 2);
  EXPECT_EQ(p.Charas[1].InheritFlags, cVector<uint8_t>(11));
  EXPECT_EQ(p.Charas[2].nAnimeSet, 5);
}

// Entries 2 to 6 each link with every flag set: 2 to index 20, past the seven blocks; 3 to itself;
// 4 to the stage, which is absent at start-up; 5 to index -1; and 6 to index 0.
TEST_F(Palette, LinksToMissingOwnOrStageEntriesInheritNothing) {
  std::vector<double> all(11, 1);
  const Value missing = TargetBlock().F("link index", 20).Nums("inherit flags", all);
  const Value negative = TargetBlock().F("link index", -1).Nums("inherit flags", all);
  const Value own = TargetBlock().F("link index", 3).Nums("inherit flags", all);
  const Value stage = TargetBlock().F("link kind", 2).F("link index", 1).Nums("inherit flags", all);
  const Value indexZero = TargetBlock().F("link index", 0).Nums("inherit flags", all);
  cEdPalette p;
  ASSERT_TRUE(palfix::ReadBytes(p, fix::RecordFile(752, fix::PaletteLayout(),
                                                   PaletteOf({Value(), SourceBlock(), missing, own, stage, negative, indexZero}, {}, {}))));
  // A link beyond its list is dropped whole: no stale index is written back.
  for (int i : {2, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.Blocks[i].nLinkKind, 0);
    EXPECT_EQ(p.Blocks[i].nLinkIndex, 0);
    EXPECT_EQ(p.Blocks[i].strName, "T");
  }
  // A link to the entry itself or to entry 0 stays but copies nothing, so the name is still the
  // target's.
  EXPECT_EQ(p.Blocks[3].nLinkKind, 1);
  EXPECT_EQ(p.Blocks[3].strName, "T");
  EXPECT_EQ(p.Blocks[6].strName, "T");
  EXPECT_EQ(p.Blocks[6].nLinkKind, 1);
  // An item linked to stage entry 7 of five takes nothing and keeps no link.
  cVector<cEdItem> stageItems(5);
  // The third slot takes the stage items, and the second the stage characters, as the character
  // case below uses it.
  SetStagePalette({nullptr, nullptr, &stageItems});
  cEdItem item;
  ASSERT_TRUE(palfix::ReadBytes(item, fix::RecordFile(752, fix::ItemLayout(),
                                                      TargetItem().F("link kind", 2).F("link index", 7)
                                                          .Nums("inherit flags", std::vector<double>(13, 1)))));
  EXPECT_EQ(item.nLinkKind, 0);
  EXPECT_EQ(item.nLinkIndex, 0);
  EXPECT_EQ(item.strName, "T");
  // Clears the stage lists again so later tests see none.
  SetStagePalette({});
}

// An item record whose inherit-flag count is 0 takes no group from the entry it
// links to: read, it is the item it would be unlinked, field for field (with its
// thirteen flags set it would differ), and nothing is reported.
TEST_F(Palette, AnItemWithNoInheritFlagsInheritsNothing) {
  // Collects the reports so the end can check that none was an error.
  cTempDir dir;
  auto read = [](int linkKind, const std::vector<double>& flags) {
    cEdPalette p;
    const Value target = TargetItem().F("link kind", linkKind).Nums("inherit flags", flags);
    EXPECT_TRUE(palfix::ReadBytes(p, fix::RecordFile(752, fix::PaletteLayout(), PaletteOf({}, {}, {Value(), SourceItem(), target}))));
    cEdItem item = p.Items.At(2);
    EXPECT_EQ(item.nLinkKind, linkKind);
    // The link is cleared before writing so that only inherited members can make the bytes differ.
    item.nLinkKind = 0;
    item.nLinkIndex = 0;
    return palfix::Written(item);
  };
  // This is the unlinked baseline. A link with no flags must match it, while thirteen flags set
  // must not, which shows that the link itself does reach the source.
  const Bytes unlinked = read(0, {});
  EXPECT_TRUE(read(1, {}) == unlinked);
  EXPECT_FALSE(read(1, std::vector<double>(13, 1)) == unlinked);
  EXPECT_FALSE(dir.ReportContains("err"));
}

// A character read on its own resolves link kind 1 against the loaded common palette and kind 2
// against the stage lists. Flag 23 is the mhp group, so the character gets 500 from common entry 1
// and 77 from stage entry 1.
TEST_F(Palette, StageAndCommonLinksOutsideThePaletteResolveAgainstTheirPalettes) {
  cTempDir dir;
  dir.Write("data/CommonPalette.cplt4", fix::RecordFile(752, fix::PaletteLayout(), PaletteOf({}, {Value(), SourceChara()}, {})));
  ASSERT_TRUE(LoadCommonPaletteStep());
  std::vector<double> flags(37, 0);
  flags[23] = 1;
  cEdChara fromCommon;
  ASSERT_TRUE(palfix::ReadBytes(fromCommon, fix::RecordFile(752, fix::CharaLayout(), TargetChara().Nums("inherit flags", flags))));
  EXPECT_EQ(fromCommon.mhp, 500);
  EXPECT_EQ(fromCommon.InheritFlags[23], 1);  // only the palette clears its flags

  cVector<cEdChara> stageCharas(3);
  // Entry 1 matches TargetChara's link index of 1.
  stageCharas[1].mhp = 77;
  SetStagePalette({nullptr, &stageCharas, nullptr});
  cEdChara fromStage;
  ASSERT_TRUE(palfix::ReadBytes(fromStage, fix::RecordFile(752, fix::CharaLayout(),
                                                           TargetChara().F("link kind", 2).Nums("inherit flags", flags))));
  EXPECT_EQ(fromStage.mhp, 77);
  SetStagePalette({});
}

// References into the palettes are checked once the palette is read: an item
// link or a shot's item beyond the item list loses kind and index, a summon or
// take-item index beyond its list becomes 1, in item commands and nested flows
// too. This palette holds two entries of each list: index 1 is the last one.
TEST_F(Palette, ReferencesBeyondThePalettesAreMendedAfterReading) {
  // For block item links, kind 1 is kept only with index 1. Index 2 lies past the two items, kind
  // 2 finds no stage palette, and -1 is out of range, so these three lose both kind and index.
  auto block = [](int kind, int index) {
    return Value().F("graphic number", 1).F("item link kind", kind).F("item link index", index);
  };
  auto shotItem = [](int index) {
    return CommandValue(11).Rec("shot", Value().F("size", 1).F("item palette", 1).F("item index", index));
  };
  auto summon = [](int index) {
    return CommandValue(14).Rec("shot", Value().F("size", 1).F("summon palette", 0).F("summon index", index));
  };
  // Command 25 takes its item index as the second parameter; in item commands the same take is
  // type 10 of set 1.
  auto take = [](int index) { return CommandValue(25, {0, static_cast<double>(index)}); };
  auto itemTake = [](int index) {
    return Value().F("set", 1).F("type", 10).F("sound on screen only", 1).Nums("parameters", {0, double(index)});
  };
  const Value chara = Value().Recs("flows", {Value().Recs("commands", {shotItem(1), shotItem(2), shotItem(-1),
                                                                       summon(1), summon(2), take(1), take(2)})});
  // An item flow-change command whose nested flow holds take(9), so mending has to reach into
  // nested flows of item commands.
  const Value flowChange = Value().F("set", 1).F("type", 1).F("sound on screen only", 1).Nums("parameters", {0, 0})
                               .Recs("flows", {Value().Recs("commands", {take(9)})});
  const Value item = Value().Recs("commands", {itemTake(1), itemTake(2), flowChange});
  cEdPalette p;
  ASSERT_TRUE(palfix::ReadBytes(p, fix::RecordFile(752, fix::PaletteLayout(),
                                                   PaletteOf({Value(), block(1, 1), block(1, 2), block(2, 1), block(1, -1)},
                                                             {Value(), chara}, {Value(), item}))));
  const struct {
    int kind, index;
  } blocks[] = {{1, 1}, {0, 0}, {0, 0}, {0, 0}};  // the stage palette is not there at start-up
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("block " + std::to_string(i + 1));
    EXPECT_EQ(p.Blocks[static_cast<size_t>(i + 1)].nItemLinkKind, blocks[i].kind);
    EXPECT_EQ(p.Blocks[static_cast<size_t>(i + 1)].nItemLinkIndex, blocks[i].index);
  }
  ASSERT_EQ(p.Charas[1].Flows.Count(), 1);
  const cVector<cEdCommand>& c = p.Charas[1].Flows[0].Commands;
  ASSERT_EQ(c.Count(), 7);
  for (int i : {0, 1, 2, 3, 4}) ASSERT_TRUE(c[static_cast<size_t>(i)].pShot) << i;
  EXPECT_EQ(c[0].pShot->nItemKind, 1);
  EXPECT_EQ(c[0].pShot->nItemIndex, 1);
  for (int i : {1, 2}) {
    EXPECT_EQ(c[static_cast<size_t>(i)].pShot->nItemKind, 0) << i;
    EXPECT_EQ(c[static_cast<size_t>(i)].pShot->nItemIndex, 0) << i;
  }
  // Summon indices 1 and 2 both end as 1, the last entry; take indices 1 and 2, and the nested 9
  // below, also end as 1.
  EXPECT_EQ(c[3].pShot->nPaletteIndex, 1);
  EXPECT_EQ(c[4].pShot->nPaletteIndex, 1);
  EXPECT_EQ(c[5].Values, cVector<int32_t>({0, 1}));
  EXPECT_EQ(c[6].Values, cVector<int32_t>({0, 1}));
  const cVector<cEdCommand>& ic = p.Items[1].Commands;
  ASSERT_EQ(ic.Count(), 3);
  EXPECT_EQ(ic[0].Values, cVector<int32_t>({0, 1}));
  EXPECT_EQ(ic[1].Values, cVector<int32_t>({0, 1}));
  ASSERT_EQ(ic[2].Flows.Count(), 1);
  ASSERT_EQ(ic[2].Flows[0].Commands.Count(), 1);
  EXPECT_EQ(ic[2].Flows[0].Commands[0].Values, cVector<int32_t>({0, 1}));
}

// Flag 12 copies the command list. After reading, each item holds its own shot, so setting the
// source's graphic to 99 leaves the target's at 4.
TEST_F(Palette, InheritedListsAreDeepCopies) {
  Value source = SourceItem();
  source.lists["commands"].recs[0].Rec("shot", Value().F("size", 1).F("graphic", 4));
  std::vector<double> flags(13, 0);
  flags[12] = 1;
  cEdPalette p;
  ASSERT_TRUE(palfix::ReadBytes(p, fix::RecordFile(752, fix::PaletteLayout(),
                                                   PaletteOf({}, {}, {Value(), source, TargetItem().Nums("inherit flags", flags)}))));
  ASSERT_EQ(p.Items[2].Commands.Count(), 2);
  ASSERT_TRUE(p.Items[2].Commands[0].pShot);
  EXPECT_NE(p.Items[2].Commands[0].pShot.get(), p.Items[1].Commands[0].pShot.get());
  p.Items[1].Commands[0].pShot->nGraphic = 99;
  EXPECT_EQ(p.Items[2].Commands[0].pShot->nGraphic, 4);
}

// The palette is stored as version 218. Graphic-kind-3 numbers go up by one in all three lists (50
// to 51, 60 to 61, 10 to 11), and the character's invincibility colour becomes 1.
TEST_F(Palette, AnOldPaletteReadsAsTheCurrentFileOfItsUpgradedValues) {
  const Value block = SourceBlock().F("graphic kind", 3).F("graphic number", 50);
  const Value chara = SourceChara().F("graphic kind", 3).F("graphic number", 60).F("box kind", 1);
  const Value item = SourceItem().F("graphic kind", 3).F("graphic number", 10);
  const Value stored = PaletteOf({Value(), block}, {Value(), chara}, {Value(), item});
  // Besides the definitions' own steps: the distance condition gets its right
  // side, the play-sound command of those files is today's play music.
  const Value expected =
      PaletteOf({DefaultBlock(), SourceBlock().F("graphic kind", 3).F("graphic number", 51)},
                {DefaultChara(), SourceChara().F("graphic kind", 3).F("graphic number", 61).F("box kind", 1)
                                     .F("invincibility colour", 1)
                                     .Recs("conditions", {ConditionValue(4, 9),
                                                          ConditionValue(7, 2).F("right side", 1).F("right subject", 1)})},
                {DefaultItem(), SourceItem().F("graphic kind", 3).F("graphic number", 11)
                                    .Recs("commands", {CommandValue(22, Zeros(18)), CommandValue(36, {3, 0})})});
  ExpectPalette(218, stored, expected);
  // A file stamped 1000, newer than 752, that holds the expected values reads without further
  // change and writes as the current file.
  ExpectPalette(1000, expected, expected);
}

// CommonPalette is given five blocks so that a failed load can be seen to leave it untouched. A
// missing file and a file one byte short both fail, the latter naming an offset. The good file
// then replaces the palette with its two blocks, and the character list is padded to two.
TEST_F(Palette, TheStartUpStepReportsAMissingOrDamagedFileAndKeepsThePalette) {
  cTempDir dir;
  CommonPalette.Blocks.resize(5);
  EXPECT_FALSE(LoadCommonPaletteStep());
  EXPECT_TRUE(dir.ReportContains(plat::Utf8ToSjis("data\\CommonPalette.cplt4 のロードに失敗！")));
  Bytes good = fix::RecordFile(752, fix::PaletteLayout(), PaletteOf({Value(), SourceBlock()}, {}, {}));
  dir.Write("data/CommonPalette.cplt4", Bytes(good.begin(), good.end() - 1));
  EXPECT_FALSE(LoadCommonPaletteStep());
  EXPECT_TRUE(dir.ReportContains("data\\CommonPalette.cplt4 : offset "));
  EXPECT_EQ(CommonPalette.Blocks.Count(), 5);
  dir.Write("data/CommonPalette.cplt4", good);
  EXPECT_TRUE(LoadCommonPaletteStep());
  ASSERT_EQ(CommonPalette.Blocks.Count(), 2);
  EXPECT_EQ(CommonPalette.Blocks[1].strName, "S");
  EXPECT_EQ(CommonPalette.Charas.Count(), 2);
}

}  // namespace
