// The lists that play asks "is this one in it?" and "take this one out" for every
// pair of objects it meets: each must answer as the plain list it stands for, in
// the same order, whatever runs of keys come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "app/base/indexed_list.h"
#include "app/base/key_counts.h"
#include "app/base/place_list.h"

namespace {

// Keys in a narrow band (runs and repeats, as identities come), the key that the
// table's empty slot stands for among them.
int32_t SomeKey(std::mt19937& random) {
  const int32_t k = static_cast<int32_t>(random() % 40);
  return k == 39 ? -1 : 1000 + k;
}

TEST(KeyCounts, AnswersAsAPlainMultisetWhileKeysComeAndGo) {
  std::mt19937 random(7);
  cKeyCounts counts;
  std::vector<int32_t> model;
  for (int op = 0; op < 20000; ++op) {
    const int32_t key = SomeKey(random);
    // Fill up to some hundreds, then drain, so that removals close over runs
    // that wrap round the table's end.
    const bool add = (op / 2000) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
    if (add) {
      counts.Add(key);
      model.push_back(key);
    } else {
      const auto it = std::find(model.begin(), model.end(), key);
      EXPECT_EQ(counts.RemoveOne(key), it != model.end()) << op;
      if (it != model.end()) model.erase(it);
    }
    ASSERT_EQ(counts.Size() + static_cast<size_t>(std::count(model.begin(), model.end(), -1)), model.size()) << op;
    for (int32_t k = 999; k <= 1040; ++k)
      ASSERT_EQ(counts.Contains(k), std::find(model.begin(), model.end(), k) != model.end()) << op << " " << k;
    ASSERT_EQ(counts.Contains(-1), std::find(model.begin(), model.end(), -1) != model.end()) << op;
  }
  counts.Clear();
  EXPECT_EQ(counts.Slots(), 0u);
  EXPECT_FALSE(counts.Contains(1000));
}

TEST(IndexedList, KeepsTheOrderAndAnswersAsThePlainListAcrossItsIndexThreshold) {
  std::mt19937 random(11);
  using cEntry = std::pair<int32_t, int32_t>;
  cIndexedList<cEntry> list;
  std::vector<cEntry> model;
  for (int round = 0; round < 300; ++round) {
    // Grows past the threshold and falls back under it, as a character's
    // attackers do from step to step.
    const int adds = static_cast<int>(random() % (round % 3 == 0 ? 40 : 6));
    for (int i = 0; i < adds; ++i) {
      const cEntry e{SomeKey(random), static_cast<int32_t>(random() % 5)};
      list.emplace_back(e.first, e.second);
      model.push_back(e);
    }
    auto keep = [](cEntry& e) {
      if (e.second <= 1) return false;
      --e.second;
      return true;
    };
    list.KeepIf(keep);
    std::vector<cEntry> kept;
    for (cEntry e : model)
      if (keep(e)) kept.push_back(e);
    model = kept;
    ASSERT_EQ(std::vector<cEntry>(list.begin(), list.end()), model) << round;
    for (int32_t k = 999; k <= 1040; ++k) {
      const bool held = std::any_of(model.begin(), model.end(), [k](auto& e) { return e.first == k; });
      ASSERT_EQ(list.Contains(k), held) << round << " " << k;
    }
    if (model.empty()) {
      EXPECT_EQ(list.IndexSlots(), 0u) << round;
    }
  }
  list.clear();
  EXPECT_FALSE(list.Contains(1000));
}

struct cAimer {
  int32_t place = -1;
};
struct cAimerPlace {
  int32_t& operator()(cAimer& a) const { return a.place; }
  int32_t operator()(const cAimer& a) const { return a.place; }
};

TEST(PlaceList, WalksInArrivalOrderAndHoldsEachOnceAsObjectsMoveBetweenLists) {
  std::mt19937 random(3);
  std::vector<cAimer> aimers(200);
  cPlaceList<cAimer, cAimerPlace> lists[2];
  std::vector<cAimer*> models[2];
  for (int op = 0; op < 20000; ++op) {
    cAimer* a = &aimers[random() % aimers.size()];
    const int to = static_cast<int>(random() % 3);  // 2: aims at nothing
    // An aimer leaves the list of its old target and joins its new one's.
    for (int l = 0; l < 2; ++l) {
      const auto it = std::find(models[l].begin(), models[l].end(), a);
      EXPECT_EQ(lists[l].Remove(a), it != models[l].end()) << op;
      if (it != models[l].end()) models[l].erase(it);
    }
    if (to < 2) {
      lists[to].push_back(a);
      lists[to].push_back(a);  // held once
      models[to].push_back(a);
    }
    if (op % 5000 == 4999) {
      // A target that leaves: every aimer of it in none.
      lists[0].clear();
      models[0].clear();
    }
    for (int l = 0; l < 2; ++l) {
      std::vector<cAimer*> walked;
      for (cAimer* p : lists[l])
        if (p) walked.push_back(p);
      ASSERT_EQ(walked, models[l]) << op << " " << l;
      ASSERT_EQ(lists[l].Count(), static_cast<int>(models[l].size()));
      ASSERT_LE(lists[l].Places(), 2 * models[l].size() + 1) << "empty places close up";
    }
  }
  for (const cAimer& a : aimers) {
    const bool held = std::find(models[0].begin(), models[0].end(), &a) != models[0].end() ||
                      std::find(models[1].begin(), models[1].end(), &a) != models[1].end();
    EXPECT_EQ(a.place >= 0, held);
  }
}

}  // namespace
