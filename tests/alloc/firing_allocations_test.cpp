// What a firing allocates, counted in a program of its own that replaces the
// global allocation functions: a shot keeps a compact copy of its definition and
// is built in the stage's shot storage, so a firing of 127 shots with 20 clones
// each allocates only blocks of that storage, whatever the definition holds, and
// nothing at all where ended shots have left their places.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "chara/firing.h"
#include "chara/flow_run.h"
#include "chara/shot.h"
#include "data/command.h"
#include "data/shot_def.h"
#include "tests/chara/play_field.h"

namespace {
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class FiringAllocations : public PlayField {
 protected:
  void TearDown() override {
    m_Scene->m_Shots.clear();
    for (auto& g : m_Scene->m_ShotGroups) g.clear();
    PlayField::TearDown();
  }
};

}  // namespace

TEST_F(FiringAllocations, AFiringAllocatesOnlyBlocksOfStorageAndNothingWhereShotsHaveEnded) {
  cStageChara& firer = StageChara.emplace_back();
  firer.m_nKind = 1;
  firer.m_nId = 2;
  firer.m_Def.nPassValue = 1;
  Place(firer, 600, 600);
  firer.m_nDrawWidth = firer.m_nDrawHeight = 32;
  cEdShot def;
  def.nFormation = 4;
  def.nCount = 127;
  def.nClonesPerShot = 20;
  def.nSpeed = 20;
  def.nSpeedClone = 3;
  def.nMoveType = 8;  // a wave: the shot's own movement state, no heap
  def.nMoveParam[0] = def.nMoveParam[1] = 4;
  def.bLifetime = 1;
  def.nLifetime = 30;
  cEdCommand command;
  command.nType = 11;
  cCommandRun run;
  run.pCommand = &command;
  constexpr long kShots = 127 * 21;
  long before = gAllocations.load();
  FireShots(&m_Scene->m_Shots, firer, &run, def);
  const long first = gAllocations.load() - before;
  ASSERT_EQ(m_Scene->m_Shots.size(), static_cast<size_t>(kShots));
  ASSERT_EQ(m_Scene->m_ShotGroups.At(1).size(), static_cast<size_t>(kShots));
  // Blocks of many shots, and the lists growing by doubling: far fewer
  // allocations than shots.
  EXPECT_LT(first, kShots / 16);
  // The shots end as the play step ends them; the next firing takes their places.
  for (auto it = m_Scene->m_Shots.begin(); it != m_Scene->m_Shots.end();) {
    m_Scene->m_ShotGroups.At(it->m_nPass).remove(&*it);
    it = m_Scene->m_Shots.erase(it);
  }
  m_Scene->CompactShotGroups();
  before = gAllocations.load();
  FireShots(&m_Scene->m_Shots, firer, &run, def);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(m_Scene->m_Shots.size(), static_cast<size_t>(kShots));
}
