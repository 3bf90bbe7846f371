// The busy stage played by the game and by the plain reference (every contact
// pair tested, the shots walked in list order): shots made and freed in the same
// step, a firer removed while its 127 shots fly home at it, and the 65,536 shots
// of the cap. Both plays must be the same frame by frame (every character's and
// shot's place, HP and target, in list order), and after every frame each force
// list must hold exactly the live shots of its force, in the order of the shot
// list, none spent and none aiming at a character that has gone. The sanitizer
// builds play the same cases shorter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chara/command_param_table.h"
#include "chara/firing.h"
#include "chara/shot_list.h"
#include "data/shot_def.h"
#include "platform/sanitizers.h"
#include "stage/contact_grid.h"
#include "tests/stage/play_step_fixture.h"
#include "tests/support/busy_stage.h"

namespace {

constexpr bool kSanitized = plat::kAddressSanitizer || plat::kThreadSanitizer;

// FNV-1a over the values of a frame, doubles by their bits.
struct cDigest {
  uint64_t h = 1469598103934665603ull;
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void Add(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Add(bits);
  }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
};

cEdCommand CommandWith(int type, int tenths, std::vector<int32_t> values = {}) {
  cEdCommand c;
  c.nType = static_cast<uint8_t>(type);
  c.nTime = static_cast<int16_t>(tenths);
  c.Values.assign(values.begin(), values.end());
  return c;
}

cEdCommand UserShotCommand(const std::function<void(cEdShot&)>& set) {
  cEdCommand c = CommandWith(11, 0);
  NewEdShot(c.pShot);
  c.pShot->bUserFaction = 1;
  c.pShot->nCount = 1;
  c.pShot->nSpeed = 20;
  c.pShot->nPower = 1;
  c.pShot->nGraphic = 1;
  set(*c.pShot);
  return c;
}

// What a run saw: the digest of every frame and how many shots it made.
struct cPlay {
  std::vector<uint64_t> frames;
  std::vector<int> seen;  // per shot serial: frames it was alive at a frame's end
  size_t most = 0;
};

// Shots made in a logic step and gone before the next: each step's shots are
// those numbered since the player's turn of the step before it (characters fire
// in their turns, which follow the player's).
struct cBriefShots {
  int mark = 0;
  int count = 0;
};
cBriefShots gBrief;

void CountBriefShots(const char* turn, int) {
  const cStageScene* scene = StageScene();
  if (!scene || std::strcmp(turn, "player") != 0) return;
  int alive = 0;
  for (const cShot& s : scene->m_Shots) alive += s.m_nId >= gBrief.mark ? 1 : 0;
  gBrief.count += scene->m_nShotSerial - gBrief.mark - alive;
  gBrief.mark = scene->m_nShotSerial;
}

class BusyStage : public PlayStepTest {
 protected:
  void SetUp() override {
    PlayStepTest::SetUp();
    SetPlayStepWatcher(nullptr);
    BuildCommandParamTable();
    SystemData.bCompat525 = SystemData.bCompat744 = 0;
  }
  void TearDown() override {
    SetContactBroadPhase(true);
    SetShotWalkInListOrder(false);
    PlayStepTest::TearDown();
  }

  // Plays the stage from its set-up for `frames` frames, as the game or as the
  // plain reference; `between` runs before each frame (outside the steps).
  cPlay Play(const cEdStage& record, int frames, bool reference,
             const std::function<void(int)>& between = nullptr) {
    SetContactBroadPhase(!reference);
    SetShotWalkInListOrder(reference);
    cPlay play;
    Load(record);
    for (int f = 0; f < frames; ++f) {
      if (between) between(f);
      EXPECT_EQ(m_Scene->RunFrameSteps(), 0) << "frame " << f;
      play.frames.push_back(Frame(play));
      CheckLists(f);
      if (::testing::Test::HasFatalFailure()) break;
    }
    return play;
  }

  uint64_t Frame(cPlay& play) const {
    cDigest d;
    d.Add(static_cast<int>(StageChara.size()));
    for (const cStageChara& c : StageChara) {
      d.Add(c.m_nId);
      d.Add(c.m_dX);
      d.Add(c.m_dY);
      d.Add(c.m_nHP);
      d.Add(c.m_bDead);
      d.Add(c.m_bActive);
    }
    const cPlayer& p = Player.front();
    d.Add(p.m_dX);
    d.Add(p.m_dY);
    d.Add(p.m_nHP);
    d.Add(static_cast<int>(m_Scene->m_Shots.size()));
    for (const cShot& s : m_Scene->m_Shots) {
      d.Add(s.m_nId);
      d.Add(s.m_dX);
      d.Add(s.m_dY);
      d.Add(s.m_pTarget ? s.m_pTarget->m_nId : -1);
      if (s.m_nId >= 0) {
        if (static_cast<size_t>(s.m_nId) >= play.seen.size()) play.seen.resize(static_cast<size_t>(s.m_nId) + 1);
        ++play.seen[static_cast<size_t>(s.m_nId)];
      }
    }
    d.Add(m_Scene->m_nShotSerial);
    play.most = std::max(play.most, m_Scene->m_Shots.size());
    return d.h;
  }

  // Each force list: the live shots of its force in the shot list's order.
  void CheckLists(int frame) const {
    std::vector<std::vector<const cShot*>> want(cStageScene::kForces);
    for (const cShot& s : m_Scene->m_Shots) {
      ASSERT_EQ(s.m_bSpent, 0) << "frame " << frame;
      ASSERT_TRUE(s.m_nPass >= 0 && s.m_nPass < cStageScene::kForces) << "frame " << frame;
      want[static_cast<size_t>(s.m_nPass)].push_back(&s);
      ASSERT_TRUE(!s.m_pTarget || Lives(s.m_pTarget)) << "frame " << frame << ": shot " << s.m_nId;
    }
    for (int f = 0; f < cStageScene::kForces; ++f) {
      const cShotGroup& g = m_Scene->m_ShotGroups.At(f);
      const std::vector<const cShot*> got(g.begin(), g.end());
      ASSERT_EQ(got, want[static_cast<size_t>(f)]) << "frame " << frame << ": force " << f;
      ASSERT_EQ(g.size(), got.size());
    }
  }

  static bool Lives(const cChara* c) {
    for (const cPlayer& p : Player)
      if (&p == c) return true;
    for (const cStageChara& s : StageChara)
      if (&s == c && !s.Removed()) return true;
    return false;
  }

  // The game's play and the reference's are the same, frame by frame.
  static void ExpectSame(const cPlay& game, const cPlay& reference) {
    ASSERT_EQ(game.frames.size(), reference.frames.size());
    for (size_t f = 0; f < game.frames.size(); ++f)
      ASSERT_EQ(game.frames[f], reference.frames[f]) << "the plays part at frame " << f;
  }

  static cEdChara& Enemy(cEdStage& s, int n) {
    int k = 0;
    for (cEdChara& c : s.Charas)
      if (c.strName == "enemy" && k++ == n) return c;
    ADD_FAILURE() << "no enemy " << n;
    return s.Charas.At(0);
  }
};

// Every other enemy also fires ahead and down into its own platform: shots that
// meet a neighbour or the block under them in the very step that made them.
TEST_F(BusyStage, ShotsMadeAndFreedInTheSameStep) {
  cEdStage record = BusyStageRecord(40, 64);
  cEdFlow close = BusyPatrol(2);
  close.Commands.push_back(UserShotCommand([](cEdShot& d) { d.nShotDirection = 0; }));
  close.Commands.push_back(UserShotCommand([](cEdShot& d) { d.nShotDirection = 7; }));
  for (int n = 0; n < 64; n += 2) Enemy(record, n).Flows.assign(1, close);
  const int frames = kSanitized ? 40 : 150;
  gBrief = {};
  SetPlayStepWatcher(&CountBriefShots);
  const cPlay game = Play(record, frames, false);
  SetPlayStepWatcher(nullptr);
  const cPlay reference = Play(record, frames, true);
  ExpectSame(game, reference);
  // Many shots ended in the step that made them; many others flew for long.
  EXPECT_GT(gBrief.count, 100);
  int flew = 0;
  for (int n : game.seen) flew += n > 20 ? 1 : 0;
  EXPECT_GT(flew, kSanitized ? 25 : 100);  // the shorter play has fewer long flights
}

// One enemy makes itself its target and fires 127 harmless shots that home at
// it; it is removed while they fly, and they fly on with no target.
TEST_F(BusyStage, AFirerRemovedWhileIts127ShotsFly) {
  cEdStage record = BusyStageRecord(40, 64);
  cEdFlow ring;
  ring.Commands.push_back(CommandWith(21, 0, {1}));  // its target: itself
  ring.Commands.push_back(UserShotCommand([](cEdShot& d) {
    d.nFormation = 4;  // a ring around the firer
    d.nCount = 127;
    d.nShotDirection = 2;
    d.nMoveType = 6;  // homing at the firer's target
    d.nMoveParam[1] = 200;
    d.nPower = 0;
    d.bPassBlocks = 1;
    d.bLifetime = 1;
    d.nLifetime = 30;
  }));
  ring.Commands.push_back(CommandWith(1, 100));
  Enemy(record, 21).Flows.assign(1, ring);
  int firerId = -1;
  size_t flyingAtRemoval = 0;
  auto remove = [&](int frame) {
    if (frame != 12) return;
    for (auto it = StageChara.begin(); it != StageChara.end(); ++it) {
      if (it->m_pTarget != &*it) continue;
      firerId = it->m_nId;
      size_t aiming = 0;
      for (const cShot& s : m_Scene->m_Shots) aiming += s.m_pTarget == &*it ? 1 : 0;
      EXPECT_EQ(aiming, 127u);
      EXPECT_EQ(it->m_ShotsAiming.Count(), 127);
      RemoveStageChara(it);
      break;
    }
    for (const cShot& s : m_Scene->m_Shots) flyingAtRemoval += s.m_nOwnerId == firerId ? 1 : 0;
  };
  const int frames = kSanitized ? 30 : 80;
  const cPlay game = Play(record, frames, false, remove);
  ASSERT_NE(firerId, -1);
  EXPECT_EQ(flyingAtRemoval, 127u);
  const size_t removed = flyingAtRemoval;
  flyingAtRemoval = 0;
  const cPlay reference = Play(record, frames, true, remove);
  EXPECT_EQ(flyingAtRemoval, removed);
  ExpectSame(game, reference);
}

// Enemies that fire 127 shots with 20 clones every step fill the stage to the cap
// of live shots, which then holds while shots end and others take their places.
TEST_F(BusyStage, The65536ShotsOfTheCap) {
  cEdStage record = BusyStageRecord(40, 16);
  cEdFlow burst;
  burst.Commands.push_back(UserShotCommand([](cEdShot& d) {
    d.nFormation = 4;
    d.nCount = 127;
    d.nClonesPerShot = 20;
    d.nSpeed = 5;
    d.nSpeedClone = 2;
    d.nShotDirection = 2;
    d.bPassBlocks = 1;
    d.bLifetime = 1;
    d.nLifetime = 1;
  }));
  for (int n = 0; n < 16; ++n) Enemy(record, n).Flows.assign(1, burst);
  // Shots live six frames: later frames end some and make others.
  const int frames = kSanitized ? 8 : 12;
  const cPlay game = Play(record, frames, false);
  EXPECT_EQ(game.most, kMaxLiveShots);
  const cPlay reference = Play(record, frames, true);
  ExpectSame(game, reference);
}

}  // namespace
