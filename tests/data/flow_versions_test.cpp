// Flows, conditions and key conditions of every data version: the layout gates of
// conditions, the kind and index shifts, the trigger shifts of flows, the names
// emptied on reading, and the removal of test-play flows.
#include <gtest/gtest.h>

#include "app/base/shell_globals.h"
#include "data/chara_def.h"
#include "data/flow.h"
#include "tests/data/palette_checks.h"

namespace {

using palfix::Value;
using FieldValues = std::vector<std::pair<const char*, double>>;

// Writes conditions, key conditions and flows in the layouts of chosen data versions and reads
// them back through palfix::ExpectUpgrade, with the expected values stating what each version
// keeps, renumbers or empties. ConditionOf turns a list of names and values into a palfix::Value,
// so the kConditionCases and kFlowCases rows list only nonzero members. A last test reads one
// current character file under three combinations of SystemData.bKeepTestFlows and bTestPlay and
// checks which flows remain, then resets both globals to 0.
Value ConditionOf(const FieldValues& fields) {
  Value v;
  for (auto [name, x] : fields) v.F(name, x);
  return v;
}

// Every member a distinct value (a common-variable condition: no step applies).
Value FullCondition() {
  return ConditionOf({{"kind", 1},           {"value", 77},           {"random minimum", -5},
                    {"random maximum", 9}, {"subject", 1},          {"left item", 3},
                    {"left side", 1},      {"left variable scope", 1}, {"variable index", 300},
                    {"right side", 3},     {"right subject", 1},    {"right item", 4},
                    {"right variable scope", 1}, {"right variable index", -2}, {"dropped 1", 555},
                    {"dropped 2", 666},    {"comparison", 3},       {"percent", 1},
                    {"shape", 2}});
}

class FlowVersions : public ::testing::Test {
 protected:
  void SetUp() override { palfix::SetUpDatabase(); }
};

// At every version, the two dropped fields are removed from what is expected back. Below 110 only
// kind, value, comparison, percent and shape remain, and percent is 0 below 43.
TEST_F(FlowVersions, ConditionLayoutsKeepWhatEachVersionHolds) {
  for (uint32_t v : palfix::Versions({43, 110})) {
    Value expected = FullCondition();
    expected.fields.erase("dropped 1");
    expected.fields.erase("dropped 2");
    if (v < 110)
      expected =
          ConditionOf({{"kind", 1}, {"value", 77}, {"comparison", 3}, {"percent", v >= 43 ? 1 : 0}, {"shape", 2}});
    palfix::ExpectUpgrade<cEdCondition>(fix::ConditionLayout(), v, FullCondition(), expected);
  }
  // Version 109: seven fields, twelve bytes of them.
  const auto bytes = fix::RecordFile(109, fix::ConditionLayout(), FullCondition());
  EXPECT_EQ(bytes.size(), 4u + 4 + 12 + 4);
  EXPECT_EQ(bytes[4], 7);
}

// A member missing from either list is 0.
struct cConditionCase {
  const char* what;
  uint32_t version;
  FieldValues stored, expected;  // the members that are not 0
};

// For example, a version-159 condition of kind 5 becomes kind 7, with its subject and left-side
// flags moved to the right side. Status index 10 becomes 12 in a version-167 file and 11 in a 168
// one, and status 5 becomes 6 below 203. System values (subject 2) and variables on the left keep
// their index.
const cConditionCase kConditionCases[] = {
    {"distance of an old file", 159, {{"kind", 5}, {"subject", 1}, {"left side", 1}},
     {{"kind", 7}, {"right side", 1}, {"right subject", 1}}},
    {"status 2 of version 160", 160, {{"kind", 5}, {"left item", 6}}, {{"kind", 5}, {"left item", 7}}},
    {"state 2 with the opposite sense", 160, {{"kind", 6}, {"left item", 2}}, {{"kind", 6}, {"left item", 2}, {"comparison", 1}}},
    {"state 2", 161, {{"kind", 6}, {"left item", 2}}, {{"kind", 6}, {"left item", 2}}},
    {"status 10 passes both insertions", 167,
     {{"kind", 4}, {"left item", 10}, {"right side", 2}, {"right subject", 1}, {"right item", 5}},
     {{"kind", 4}, {"left item", 12}, {"right side", 2}, {"right subject", 1}, {"right item", 6}}},
    {"status 10", 168, {{"kind", 4}, {"left item", 10}}, {{"kind", 4}, {"left item", 11}}},
    {"system values keep their index", 167, {{"kind", 4}, {"subject", 2}, {"left item", 3}},
     {{"kind", 4}, {"subject", 2}, {"left item", 3}}},
    {"a variable on the left", 167, {{"kind", 4}, {"left side", 1}, {"left item", 12}},
     {{"kind", 4}, {"left side", 1}, {"left item", 12}}},
    {"status 5", 202, {{"kind", 4}, {"left item", 5}}, {{"kind", 4}, {"left item", 6}}},
    {"status 5", 203, {{"kind", 4}, {"left item", 5}}, {{"kind", 4}, {"left item", 5}}},
    {"state 6", 209, {{"kind", 5}, {"left item", 6}}, {{"kind", 5}, {"left item", 7}}},
    {"state of the system", 209, {{"kind", 5}, {"subject", 2}, {"left item", 6}},
     {{"kind", 5}, {"subject", 2}, {"left item", 6}}},
    {"state 6", 210, {{"kind", 5}, {"left item", 6}}, {{"kind", 5}, {"left item", 6}}},
    {"distance from the target", 656, {{"kind", 7}, {"subject", 1}}, {{"kind", 7}, {"right side", 1}, {"right subject", 1}}},
    {"distance from the target", 657, {{"kind", 7}, {"subject", 1}},
     {{"kind", 7}, {"subject", 1}, {"right side", 1}, {"right subject", 1}}},
    {"distance", 744, {{"kind", 7}, {"left side", 1}}, {{"kind", 7}, {"right side", 1}, {"right subject", 1}}},
    {"distance", 745, {{"kind", 7}, {"left side", 1}}, {{"kind", 7}, {"left side", 1}, {"right side", 1}, {"right subject", 1}}},
    {"distance", 746, {{"kind", 7}, {"left side", 1}, {"right side", 2}}, {{"kind", 7}, {"left side", 1}, {"right side", 2}}},
    {"distance", 752, {{"kind", 7}, {"subject", 1}, {"right side", 3}}, {{"kind", 7}, {"subject", 1}, {"right side", 3}}},
};

TEST_F(FlowVersions, ConditionKindsAndIndexesShiftAsStatusesWereInserted) {
  for (const cConditionCase& c : kConditionCases) {
    SCOPED_TRACE(c.what);
    palfix::ExpectUpgrade<cEdCondition>(fix::ConditionLayout(), c.version, ConditionOf(c.stored),
                                        ConditionOf(c.expected));
  }
}

// The same key condition reads back unchanged from versions 1, 752 and 900, and a newly
// constructed one has 19 keys.
TEST_F(FlowVersions, KeyConditionsKeepTheirKeyCount) {
  const Value full = Value()
                         .F("relative to facing", 1)
                         .F("minimum frames", 3)
                         .F("maximum frames", 40)
                         .F("any duration", 1)
                         .F("mode", 2)
                         .Nums("key states", {0, 1, 2, 1, 0});
  for (uint32_t v : {1u, 752u, 900u}) palfix::ExpectUpgrade<cEdKeyCondition>(fix::KeyConditionLayout(), v, full, full);
  cEdKeyCondition fresh;
  EXPECT_EQ(fresh.Keys.Count(), 19);
}

// Only the trigger and group vary between calls; the name "F" is what the reading side is expected
// to empty.
Value Flow(int trigger, int group) {
  const Value wait = Value().F("set", 0).F("type", 1).F("sound on screen only", 1);
  return Value()
      .F("ID", 3)
      .F("group", group)
      .F("condition mode", 1)
      .F("conditions once", 1)
      .F("trigger", trigger)
      .F("key gap", 4)
      .F("keys repeat", 1)
      .S("name", "F")
      .Recs("conditions", {ConditionOf({{"kind", 2}, {"value", 5}})})
      .Recs("key conditions", {Value().Nums("key states", {1, 2})})
      .Recs("commands", {wait});
}

struct cFlowCase {
  uint32_t version;
  int trigger, group;
  int triggerOut, groupOut;
};

// Triggers 12 (132) and 5 and 6 (164) were inserted; before 163 only trigger 0
// had groups.
const cFlowCase kFlowCases[] = {
    {131, 11, 2, 14, 0}, {131, 10, 2, 12, 0}, {131, 5, 2, 7, 0},  {131, 4, 2, 4, 0},   {131, 0, 2, 0, 2},
    {132, 11, 2, 13, 0}, {132, 3, 2, 3, 0},   {162, 3, 2, 3, 0},  {162, 0, 2, 0, 2},   {163, 3, 2, 3, 2},
    {163, 5, 1, 7, 1},   {164, 5, 1, 5, 1},   {675, 19, 4, 19, 4}, {676, 19, 4, 19, 4}, {752, 11, 2, 11, 2},
    {753, 11, 2, 11, 2},
};

// A version-131 file shifts trigger 11 through all three insertions to 14 and trigger 5 through
// the two of 164 to 7, and leaves trigger 4 alone. Its group of 2 survives only on trigger 0, and
// every version reads the name back as empty.
TEST_F(FlowVersions, TriggersShiftAndTheNameIsEmptied) {
  for (const cFlowCase& c : kFlowCases) {
    SCOPED_TRACE("trigger " + std::to_string(c.trigger));
    Value expected = Flow(c.triggerOut, c.groupOut);
    expected.S("name", "");
    palfix::ExpectUpgrade<cEdFlow>(fix::FlowLayout(), c.version, Flow(c.trigger, c.group), expected);
  }
  // The name string is written even when empty.
  cEdFlow f;
  const auto bytes = palfix::Written(f);
  const std::vector<unsigned char> tail = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // At least 32 bytes are required so that bytes.end() - 20 stays inside the buffer.
  ASSERT_GE(bytes.size(), tail.size() + 12);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 20));  // strings 1, "", three empty lists
}

// A character definition read outside a test play drops the flows flagged for
// test play only, unless the game-wide setting keeps them.
TEST_F(FlowVersions, TestPlayFlowsAreRemovedUnlessKept) {
  const Value wait = Value().F("set", 0).F("type", 1).F("sound on screen only", 1);
  // Builds a flow with the given ID and test-play-only flag, plus one command.
  auto flow = [&](int id, int testOnly) {
    return Value().F("ID", id).F("test-play-only", testOnly).Recs("commands", {wait});
  };
  const auto file = fix::RecordFile(752, fix::CharaLayout(), Value().Recs("flows", {flow(1, 0), flow(2, 1), flow(3, 0)}));
  const struct {
    int keepSetting, testPlay;
    std::vector<int> ids;
  } cases[] = {{0, 0, {1, 3}}, {1, 0, {1, 2, 3}}, {0, 1, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keepSetting << " test play " << c.testPlay);
    SystemData.bKeepTestFlows = c.keepSetting;
    bTestPlay = c.testPlay;
    cEdChara chara;
    ASSERT_TRUE(palfix::ReadBytes(chara, file));
    std::vector<int> ids;
    for (const cEdFlow& f : chara.Flows) ids.push_back(f.nID);
    EXPECT_EQ(ids, c.ids);
  }
  // The last case leaves bTestPlay at 1, so both globals are reset so that later tests read with
  // the defaults.
  SystemData.bKeepTestFlows = 0;
  bTestPlay = 0;
}

}  // namespace
