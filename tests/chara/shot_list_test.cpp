// The stage's shot storage and the force lists, against plain lists: seeded
// random makes and ends keep the order in which shots were made, every shot keeps
// its address until it ends, the walk in memory order meets every shot once, and
// a force list passes over emptied places until it is closed up.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "chara/shot_group.h"
#include "chara/shot_list.h"

namespace {

std::vector<int> Ids(const cShotList& shots) {
  std::vector<int> ids;
  for (const cShot& s : shots) ids.push_back(s.m_nId);
  return ids;
}

std::vector<int> Ids(const cShotGroup& group) {
  std::vector<int> ids;
  for (const cShot* s : group) ids.push_back(s->m_nId);
  return ids;
}

class ShotStorage : public ::testing::Test {
 protected:
  void TearDown() override { SetShotWalkInListOrder(false); }
};

TEST_F(ShotStorage, RandomMakesAndEndsKeepTheOrderAndTheAddresses) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    cShotList shots;
    std::list<int> want;
    std::map<int, const cShot*> where;
    int next = 0;
    // Phases of growth and of decline, so that places are freed, taken again and
    // blocks are added while others stand half empty.
    for (int round = 0; round < 40; ++round) {
      const bool grow = round % 8 < 5;
      for (int op = pick(20, 160); op > 0; --op) {
        const int kind = pick(0, 9);
        if (want.empty() || (grow ? kind < 6 : kind < 3)) {
          cShot& s = shots.emplace_back();
          s.m_nId = next;
          want.push_back(next);
          where[next++] = &s;
        } else if (kind < 8) {
          // An end by reference, anywhere in the order.
          auto it = want.begin();
          std::advance(it, pick(0, static_cast<int>(want.size()) - 1));
          cShot& s = *const_cast<cShot*>(where[*it]);
          shots.erase(s);
          where.erase(*it);
          want.erase(it);
        } else {
          // An end through the list's own walk.
          const int step = pick(2, 5);
          int k = 0;
          shots.remove_if([&](const cShot&) { return ++k % step == 0; });
          k = 0;
          for (auto it = want.begin(); it != want.end();) {
            if (++k % step == 0) {
              where.erase(*it);
              it = want.erase(it);
            } else {
              ++it;
            }
          }
        }
      }
      ASSERT_EQ(Ids(shots), std::vector<int>(want.begin(), want.end())) << "round " << round;
      ASSERT_EQ(shots.size(), want.size());
      for (const cShot& s : shots) ASSERT_EQ(&s, where[s.m_nId]) << "shot " << s.m_nId << " moved";
      if (!want.empty()) {
        EXPECT_EQ(shots.front().m_nId, want.front());
        EXPECT_EQ(shots.back().m_nId, want.back());
        // Backwards from the end as well.
        std::vector<int> backwards;
        for (auto it = shots.end(); it != shots.begin();) backwards.push_back((--it)->m_nId);
        EXPECT_TRUE(std::equal(backwards.begin(), backwards.end(), want.rbegin()));
      }
    }
  }
}

TEST_F(ShotStorage, TheWalkMeetsEveryShotOnceAndMayEndTheOneItIsGiven) {
  cShotList shots;
  for (int i = 0; i < 300; ++i) shots.emplace_back().m_nId = i;
  // Places freed here and there, then taken by newer shots: memory's order and
  // the list's part.
  shots.remove_if([](const cShot& s) { return s.m_nId % 3 == 0; });
  for (int i = 300; i < 380; ++i) shots.emplace_back().m_nId = i;
  const std::vector<int> order = Ids(shots);
  for (bool listOrder : {false, true}) {
    SCOPED_TRACE(listOrder ? "in list order" : "in memory order");
    SetShotWalkInListOrder(listOrder);
    std::vector<int> met;
    shots.Walk([&](cShot& s) { met.push_back(s.m_nId); });
    if (listOrder) {
      EXPECT_EQ(met, order);
    }
    std::sort(met.begin(), met.end());
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(met, sorted);
  }
  // Ending the shot at hand: the rest are still met, once each, and keep their
  // order (even ones in memory's order, then those of 4k + 1 in the list's).
  for (bool listOrder : {false, true}) {
    SetShotWalkInListOrder(listOrder);
    size_t met = 0;
    const size_t before = shots.size();
    shots.Walk([&](cShot& s) {
      ++met;
      if (listOrder ? s.m_nId % 4 == 1 : s.m_nId % 2 == 0) shots.erase(s);
    });
    EXPECT_EQ(met, before);
  }
  std::vector<int> left = order;
  left.erase(std::remove_if(left.begin(), left.end(), [](int id) { return id % 4 != 3; }), left.end());
  EXPECT_EQ(Ids(shots), left);
}

TEST_F(ShotStorage, AShotThatIsNotTheListsOwnIsLeftAlone) {
  cShotList shots, other;
  cShot& mine = shots.emplace_back();
  mine.m_nId = 1;
  cShot& theirs = other.emplace_back();
  theirs.m_nId = 2;
  cShot loose;
  shots.erase(theirs);
  shots.erase(loose);
  EXPECT_EQ(Ids(shots), std::vector<int>{1});
  EXPECT_EQ(Ids(other), std::vector<int>{2});
  // A place freed and taken again by another shot: the old reference's place now
  // holds the new shot, which the list knows by its own place.
  shots.erase(mine);
  cShot& again = shots.emplace_back();
  again.m_nId = 3;
  EXPECT_EQ(Ids(shots), std::vector<int>{3});
  shots.clear();
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(shots.begin(), shots.end());
  shots.emplace_back().m_nId = 4;
  EXPECT_EQ(Ids(shots), std::vector<int>{4});
}

TEST_F(ShotStorage, AForceListPassesOverEmptiedPlacesUntilItIsClosedUp) {
  cShotList shots;
  cShotGroup group;
  std::vector<cShot*> made;
  for (int i = 0; i < 10; ++i) {
    cShot& s = shots.emplace_back();
    s.m_nId = i;
    group.push_back(&s);
    made.push_back(&s);
  }
  // A walk by place number stands on place 2 while shots leave and join.
  size_t standing = 2;
  group.remove(made[3]);
  group.remove(made[0]);
  cShot& late = shots.emplace_back();
  late.m_nId = 10;
  group.push_back(&late);
  EXPECT_EQ(group.At(standing), made[2]);
  EXPECT_EQ(group.At(3), nullptr);
  EXPECT_EQ(group.Places(), 11u);
  EXPECT_EQ(group.At(10), &late);
  EXPECT_EQ(Ids(group), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(group.size(), 9u);
  // A shot that is not in the list, or no longer: nothing changes.
  cShot stranger;
  group.remove(&stranger);
  group.remove(made[3]);
  EXPECT_EQ(group.size(), 9u);
  // Closed up only once the emptied places outnumber the shots, in order.
  group.CompactIfSparse();
  EXPECT_EQ(group.Places(), 11u);
  for (int i : {1, 4, 5, 6, 7}) group.remove(made[static_cast<size_t>(i)]);
  group.CompactIfSparse();
  EXPECT_EQ(group.Places(), 4u);
  EXPECT_EQ(Ids(group), (std::vector<int>{2, 8, 9, 10}));
  // Each shot knows its new place: the last one leaves at once.
  group.remove(&late);
  group.remove(made[2]);
  EXPECT_EQ(Ids(group), (std::vector<int>{8, 9}));
  // A shot put into a second list by mistake still leaves both.
  cShotGroup second;
  second.push_back(made[8]);
  group.remove(made[8]);
  second.remove(made[8]);
  EXPECT_EQ(Ids(group), std::vector<int>{9});
  EXPECT_TRUE(second.empty());
}

}  // namespace
