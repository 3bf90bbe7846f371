// The contact pass of a logic step: shots against characters, characters against
// characters, shots against shots, each between different forces only. Hits
// depend on the order of the force lists, so every scan visits its pairs in that
// order; a grid over the boxes of the inner list only leaves out the pairs that
// cannot meet.
#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

#include "app/base/play_trace.h"
#include "app/sound/sound_effects.h"
#include "chara/item.h"
#include "chara/play_change_count.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/contact_grid.h"
#include "stage/contact_rules.h"
#include "stage/item_taking.h"
#include "stage/stage_scene.h"

namespace {

// A shot's item, taken by player 1 at once: 0, or the take's non-zero result.
int GiveShotItem(const cShot& s) {
  const cEdItem* found = FindItemDefinition(s.m_Def.nItemKind, s.m_Def.nItemIndex);
  if (!found || Player.empty()) return 0;
  cEdItem def = *found;
  cItem item;
  item.Setup(0, def, 0);
  item.m_bActive = 1;
  return TakeItem(&item, Player.front());
}

cContactRect BoxRect(const cHitBox& b) { return {b.dLeft, b.dTop, b.dRight, b.dBottom}; }
// The test of cHitBox::Overlaps on the boxes' edges.
bool Meet(const cContactRect& a, const cContactRect& b) {
  return a.dLeft <= b.dRight && a.dRight >= b.dLeft && a.dTop <= b.dBottom && a.dBottom >= b.dTop;
}
cContactRect ObjectRect(const cObject& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }

// The characters of one force with a grid over one of their boxes, for a pass that
// walks the candidates of a box in list order. The pass's calls out (flows,
// deaths, items) may move characters or add to the list; then the index is stale
// and is built again before the walk goes on after the character it last visited.
class cCharaIndex {
 public:
  // The box of this pass; the index is built anew at its first use.
  void SetBox(cHitBox cChara::*box) {
    m_Box = box;
    m_pList = nullptr;
    m_bShared = false;
  }
  // Built for this list unless already built for it and not stale since.
  void Ensure(std::list<cChara*>& list) {
    if (m_pList != &list || Stale()) Build(list);
  }
  // Takes the list's characters and their boxes, for the grid built next, and
  // into `also` (when given) their boxes `alsoBox` in the same walk.
  void Gather(std::list<cChara*>& list, std::vector<cContactRect>* also = nullptr,
              cHitBox cChara::*alsoBox = nullptr) {
    m_pList = &list;
    m_Charas.assign(list.begin(), list.end());
    m_Rects.clear();
    m_nSeen = PlayChangeCount();
    if (!also) {
      for (const cChara* c : m_Charas) m_Rects.push_back(BoxRect(c->*m_Box));
      return;
    }
    also->clear();
    for (const cChara* c : m_Charas) {
      m_Rects.push_back(BoxRect(c->*m_Box));
      also->push_back(BoxRect(c->*alsoBox));
    }
  }
  // Takes the characters that `from` gathered from the list, with their boxes in
  // `rects` (swapped in), in place of a walk of the list: both must stand for it.
  void Adopt(std::list<cChara*>& list, const cCharaIndex& from, std::vector<cContactRect>& rects) {
    m_pList = &list;
    m_Charas = from.m_Charas;
    m_Rects.swap(rects);
    m_nSeen = PlayChangeCount();
  }
  size_t Count() const { return m_Charas.size(); }
  // The grid over what was gathered, on `shape` (nullptr: a shape of its own),
  // which the index keeps for the builds that follow in the pass.
  void BuildGrid(const cContactShape* shape) {
    m_bShared = shape != nullptr;
    if (shape) m_Shape = *shape;
    m_Grid.Build(m_Rects, m_bShared ? &m_Shape : nullptr);
  }
  void Build(std::list<cChara*>& list) {
    Gather(list);
    m_Grid.Build(m_Rects, m_bShared ? &m_Shape : nullptr);
  }
  const std::vector<cContactRect>& Rects() const { return m_Rects; }
  bool Stale() const { return PlayChangeCount() != m_nSeen; }
  // The candidates of a box after `last` (nullptr: from the first).
  void Query(const cHitBox& box, const cChara* last, std::vector<uint32_t>& out) {
    uint32_t from = 0;
    if (last) from = static_cast<uint32_t>(std::find(m_Charas.begin(), m_Charas.end(), last) - m_Charas.begin()) + 1;
    m_Grid.Query(BoxRect(box), from, out);
  }
  // Builds again and queries after `last`; false when `last` has left the list.
  bool Rebuild(const cHitBox& box, const cChara* last, std::vector<uint32_t>& out, size_t& cursor) {
    Build(*m_pList);
    cursor = 0;
    if (last && std::find(m_Charas.begin(), m_Charas.end(), last) == m_Charas.end()) return false;
    Query(box, last, out);
    return true;
  }
  // The candidates of a box from the first, the box given as its edges.
  void QueryRect(const cContactRect& r, std::vector<uint32_t>& out) { m_Grid.Query(r, 0, out); }
  // Leaves out the candidates whose box, as built, does not meet r (the test of
  // cHitBox::Overlaps): while the index is not stale, the scan would pass over
  // them without a call out, and reading their boxes here spares reading the
  // characters and the shot.
  void KeepMeeting(const cContactRect& r, std::vector<uint32_t>& near) const {
    near.erase(std::remove_if(near.begin(), near.end(), [&](uint32_t i) { return !Meet(m_Rects[i], r); }),
               near.end());
  }
  // QueryRect and KeepMeeting at once, for a box whose corner cell is `cell` on a
  // grid that tells from a cell (cContactGrid::TellsOn).
  void MeetingIn(size_t cell, const cContactRect& r, std::vector<uint32_t>& near) const {
    near.clear();
    if (!m_Grid.Filled(cell)) return;
    for (const uint32_t i : m_Grid.CellItems(cell))
      if (Meet(m_Rects[i], r)) near.push_back(i);
  }
  // Whether MeetingIn would find any candidate.
  bool AnyMeetingIn(size_t cell, const cContactRect& r) const {
    if (!m_Grid.Filled(cell)) return false;
    for (const uint32_t i : m_Grid.CellItems(cell))
      if (Meet(m_Rects[i], r)) return true;
    return false;
  }
  const cContactGrid& Grid() const { return m_Grid; }
  cChara& At(uint32_t i) const { return *m_Charas[i]; }

 private:
  cHitBox cChara::*m_Box = &cChara::m_BodyBox;
  cContactShape m_Shape;
  bool m_bShared = false;
  std::list<cChara*>* m_pList = nullptr;
  std::vector<cChara*> m_Charas;
  std::vector<cContactRect> m_Rects;
  cContactGrid m_Grid;
  uint64_t m_nSeen = 0;
};

// One index per force and pass, kept between calls so that their storage is reused.
thread_local cCharaIndex tShotTargets[cStageScene::kForces];
thread_local cCharaIndex tBodies[cStageScene::kForces];
thread_local std::vector<cContactRect> tShapeRects;

// The body boxes the shot pass gathers with the shot boxes, in the same walk of
// the force lists, for the body pass of the same contact pass: they and the
// shot pass's characters stand for the lists while nothing has called out of
// play since.
struct cBodyBoxes {
  std::vector<cContactRect> rects[cStageScene::kForces];
  size_t sizes[cStageScene::kForces] = {};  // each list's length when gathered
  uint64_t nSeen = 0;
  bool bTaken = false;  // gathered in this contact pass
  // Whether they stand for the lists now. The plain reference gathers afresh.
  bool Stand(cVector<std::list<cChara*>>& groups) const {
    if (!bTaken || nSeen != PlayChangeCount() || !ContactBroadPhase()) return false;
    for (int g = 0; g < cStageScene::kForces; ++g)
      if (groups.At(g).size() != sizes[g]) return false;
    return true;
  }
};
thread_local cBodyBoxes tBodyBoxes;

// Builds the index of every force's characters with the pass's box, every grid on
// one shape over all of them, so that a box's cell is found once for all grids.
// The shot pass (`box` the shot box) keeps the body boxes of the same walk for
// the body pass. Returns that shape.
cContactShape IndexForces(cCharaIndex* indices, cVector<std::list<cChara*>>& groups, cHitBox cChara::*box) {
  std::vector<cContactRect>& all = tShapeRects;
  all.clear();
  cBodyBoxes& bodies = tBodyBoxes;
  const bool shots = box == &cChara::m_ShotBox;
  const bool adopt = !shots && bodies.Stand(groups);
  bodies.bTaken = shots;
  bodies.nSeen = PlayChangeCount();
  for (int g = 0; g < cStageScene::kForces; ++g) {
    indices[g].SetBox(box);
    if (shots) bodies.sizes[g] = groups.At(g).size();
    if (groups.At(g).empty()) continue;
    if (adopt) indices[g].Adopt(groups.At(g), tShotTargets[g], bodies.rects[g]);
    else if (shots) indices[g].Gather(groups.At(g), &bodies.rects[g], &cChara::m_BodyBox);
    else indices[g].Gather(groups.At(g));
    all.insert(all.end(), indices[g].Rects().begin(), indices[g].Rects().end());
  }
  const cContactShape shape = cContactShape::For(all);
  for (int g = 0; g < cStageScene::kForces; ++g)
    if (!groups.At(g).empty()) indices[g].BuildGrid(&shape);
  return shape;
}

// The shots of one force as they stood when taken, split by the forces whose
// characters each may meet: per force, the places in the force list and the hit
// boxes of those shots alone, in list order. Where a force's grid tells from a
// cell, a shot is in its part only when its box meets the box of a character
// there; elsewhere whenever the grid cannot rule it out. A force's scan thus
// visits only the shots with a candidate among its characters. It holds while
// the play change count stands still: until then the pass alone changes the list
// (by taking out shots it destroys, which empties their places), and no shot or
// character moves. The boxes come from the shot step's record where it stands
// (cStageScene::m_ShotRecord), else from the shots.
class cShotSnapshot {
 public:
  struct cEntry {
    cContactRect box;
    uint32_t place;
    int32_t cell;  // its cell under the pass's shape, on a grid that tells from it; else -1
  };

  // `targets[g]`: the index of force g's characters, built on `shape` (null: no
  // characters, or the shots' own force).
  void Take(const cShotGroup& shots, bool viewOnly, bool recorded, const cContactShape& shape,
            const cCharaIndex* const* targets) {
    // The forces whose grids cannot tell from a cell, and those that can.
    uint8_t unknown = 0, all = 0;
    const cCharaIndex* told[cStageScene::kForces];
    uint8_t toldBits[cStageScene::kForces];
    int nTold = 0;
    for (int g = 0; g < cStageScene::kForces; ++g) {
      m_ByForce[g].clear();
      if (!targets[g]) continue;
      const uint8_t bit = static_cast<uint8_t>(1u << g);
      all |= bit;
      const cContactGrid& grid = targets[g]->Grid();
      if (!grid.TellsOn(shape)) {
        unknown |= bit;
        continue;
      }
      told[nTold] = targets[g];
      toldBits[nTold++] = bit;
    }
    for (size_t place = 0; place < shots.Places(); ++place) {
      const cShot* s = shots.At(place);
      if (!s) continue;
      cContactRect box;
      if (recorded) {
        const cShotGroup::cBox& b = shots.BoxAt(place);
        box = {b.dLeft, b.dTop, b.dRight, b.dBottom};
      } else {
        if (s->m_bSpent != 0 || (viewOnly && !s->m_bInView)) continue;
        box = BoxRect(s->m_HitBox);
      }
      const long long corner = shape.Corner(box);
      // A cell too far for the entry is looked up as any larger box is.
      const int32_t cell = corner >= 0 && corner <= INT32_MAX ? static_cast<int32_t>(corner) : -1;
      uint8_t forces = all, byCell = 0;
      if (cell >= 0) {
        forces = unknown;
        for (int k = 0; k < nTold; ++k)
          if (told[k]->AnyMeetingIn(static_cast<size_t>(cell), box)) forces |= toldBits[k];
        byCell = static_cast<uint8_t>(forces & ~unknown);
      }
      for (int g = 0; forces != 0; ++g, forces >>= 1)
        if (forces & 1) m_ByForce[g].push_back({box, static_cast<uint32_t>(place), byCell >> g & 1 ? cell : -1});
    }
    m_nSeen = PlayChangeCount();
  }
  bool Holds() const { return PlayChangeCount() == m_nSeen; }
  // The shots that may meet a character of force g, in list order.
  const std::vector<cEntry>& For(int g) const { return m_ByForce[g]; }

 private:
  std::vector<cEntry> m_ByForce[cStageScene::kForces];
  uint64_t m_nSeen = 0;
};

thread_local cShotSnapshot tShotSnapshot;

}  // namespace

void ForgetContactIndexes() {
  for (cCharaIndex& index : tShotTargets) index = cCharaIndex();
  for (cCharaIndex& index : tBodies) index = cCharaIndex();
  std::vector<cContactRect>().swap(tShapeRects);
  tBodyBoxes = cBodyBoxes();
  tShotSnapshot = cShotSnapshot();
}

bool IsContactActive(const cChara& c) {
  // A stage character removed in this step stays in its force list until the sweep.
  if (!InPlay(c)) return false;
  return c.m_nKind == 0 || c.m_bActive;
}

bool ShotHitsThisStep(const cStageScene& scene) {
  const int i = scene.m_nStepIndex - 1;
  if (i < 0 || i >= scene.m_ShotHitSchedule.Count()) return true;
  return scene.m_ShotHitSchedule[static_cast<size_t>(i)] != 0;
}

int cStageScene::KillChara(cChara& chara) {
  if (chara.m_nKind == 0) return 2;
  if (chara.m_bDead) return 0;
  // Every death of a character goes through here (the player's through
  // KillPlayer), and so through the trace.
  return DieTraced(chara, 0);
}

int cStageScene::RunShotContacts() {
  // The view limit reads the in-view flags of the step's activity pass, as every
  // rule of the step does: the player is always in view, and an object's place
  // since then does not change whether it takes part.
  const bool viewOnly = StageData.bContactActiveOnly != 0;
  const cContactShape shape = IndexForces(tShotTargets, m_CharaGroups, &cChara::m_ShotBox);
  std::vector<uint32_t> near;
  // One shot against the characters of one force in list order, its candidates
  // in `near` already: the pass's result (1 or 2 ends it) and whether the shot
  // vanishes.
  auto hitShot = [&](cShot& s, cCharaIndex& targets, bool& vanish) {
    vanish = false;
    const cChara* last = nullptr;
    for (size_t k = 0;;) {
      // A call out of this pass may have moved characters or added some.
      if (targets.Stale() && !targets.Rebuild(s.m_HitBox, last, near, k)) break;
      if (k >= near.size() || s.m_bSpent) break;
      cChara& t = targets.At(near[k++]);
      last = &t;
      if ((viewOnly && !t.m_bInView) || !IsContactActive(t) || t.m_bDead || t.m_Def.nInvincible == 2 ||
          !t.m_ShotBox.Overlaps(s.m_HitBox) || s.m_HitCharas.Contains(t.m_nId))
        continue;
      t.RunTriggeredFlows(7);
      const cShotSpec& d = s.m_Def;
      if ((d.nPower == 0 && d.nImpact == 0 && d.nItemKind == 0) || t.IsInvincible()) continue;
      if (t.TakeShotHit(s)) {
        if (t.m_nKind != 0) PlaySE(9);
        const int r = KillChara(t);
        if (r == 1 || r == 2) return r;
      } else {
        PlaySE(7);
        t.StartInvincibility();
      }
      const int8_t pierce = t.m_Def.bFullCell ? d.bPierceBlockChara : d.bPierceChara;
      if (s.m_bSword || pierce == 1) s.m_HitCharas.push_back(t.m_nId);
      else vanish = true;
      if (d.nItemKind != 0) {
        const int r = GiveShotItem(s);
        if (r != 0) return r;
      }
    }
    return 0;
  };
  cShotSnapshot& snapshot = tShotSnapshot;
  const bool recorded = !viewOnly && ShotRecordHolds();
  for (int f = 0; f < kForces; ++f) {
    cShotGroup& shots = m_ShotGroups.At(f);
    if (shots.empty()) continue;
    // The indices of the other forces' characters, every one current when the
    // snapshot is taken, so that it can tell which forces each shot may meet.
    const cCharaIndex* targetsOf[kForces] = {};
    auto take = [&] {
      for (int g = 0; g < kForces; ++g) {
        std::list<cChara*>& charas = m_CharaGroups.At(g);
        if (g == f || charas.empty()) continue;
        tShotTargets[g].Ensure(charas);
        targetsOf[g] = &tShotTargets[g];
      }
      // The record stands for the shots only until something calls out of play.
      snapshot.Take(shots, viewOnly, recorded && ShotRecordHolds(), shape, targetsOf);
    };
    bool taken = false;
    for (int g = 0; g < kForces; ++g) {
      if (g == f) continue;
      std::list<cChara*>& charas = m_CharaGroups.At(g);
      if (charas.empty()) continue;
      cCharaIndex& targets = tShotTargets[g];
      if (!taken || !snapshot.Holds()) {
        take();
        taken = true;
      }
      targets.Ensure(charas);
      // The list's shots in order, from the snapshot while it holds, then from
      // the list itself after the last shot the snapshot gave. A shot the
      // snapshot left out has no candidate while it holds, and one the pass took
      // out has an empty place.
      size_t next = 0;
      for (const cShotSnapshot::cEntry& e : snapshot.For(g)) {
        if (!snapshot.Holds()) break;
        // The snapshot's box is the shot's own while the snapshot holds, and so
        // is the grid it was taken against.
        if (e.cell >= 0) {
          targets.MeetingIn(static_cast<size_t>(e.cell), e.box, near);
        } else {
          targets.QueryRect(e.box, near);
          targets.KeepMeeting(e.box, near);
        }
        if (near.empty()) continue;
        cShot* sp = shots.At(e.place);
        if (!sp) continue;
        cShot& s = *sp;
        // Only a call out of hitShot ends the snapshot: the list walk goes on
        // after this shot.
        next = e.place + size_t{1};
        bool vanish = false;
        if (const int r = hitShot(s, targets, vanish)) return r;
        if (vanish) {
          MarkShotSpent(s);
          shots.remove(&s);
        }
      }
      if (snapshot.Holds()) continue;
      // Shots that flows fire meanwhile join at the end and are met here.
      for (size_t place = next; place < shots.Places(); ++place) {
        cShot* sp = shots.At(place);
        if (!sp || sp->m_bSpent || (viewOnly && !sp->m_bInView)) continue;
        cShot& s = *sp;
        bool vanish = false;
        targets.Query(s.m_HitBox, nullptr, near);
        if (const int r = hitShot(s, targets, vanish)) return r;
        if (vanish) {
          MarkShotSpent(s);
          shots.remove(&s);
        }
      }
    }
  }
  return 0;
}

int cStageScene::RunBodyContacts() {
  const bool viewOnly = StageData.bContactActiveOnly != 0;
  auto takesPart = [viewOnly](const cChara& c) {
    return (!viewOnly || c.m_bInView) && !c.m_Def.bFullCell && IsContactActive(c) && !c.m_bDead;
  };
  const cContactShape shape = IndexForces(tBodies, m_CharaGroups, &cChara::m_BodyBox);
  std::vector<uint32_t> near;
  for (int i = 0; i < kForces; ++i) {
    std::list<cChara*>& first = m_CharaGroups.At(i);
    if (first.empty()) continue;
    cCharaIndex& mine = tBodies[i];
    for (int j = i + 1; j < kForces; ++j) {
      std::list<cChara*>& second = m_CharaGroups.At(j);
      if (second.empty()) continue;
      cCharaIndex& others = tBodies[j];
      others.Ensure(second);
      mine.Ensure(first);
      // While nothing calls out of play, `first` is the list `mine` holds, in its
      // order, with the boxes it holds: a character whose box meets no box of
      // force j is passed over unread, and only the candidates whose boxes meet
      // its box are read.
      size_t at = 0;
      for (cChara* ap : first) {
        const size_t place = at++;
        const bool held = !mine.Stale() && place < mine.Rects().size() && &mine.At(static_cast<uint32_t>(place)) == ap;
        if (held) {
          const cContactRect& box = mine.Rects()[place];
          // Every grid of the pass is on one shape, so the corner cell of a box
          // is the same in each.
          if (const long long corner = shape.Corner(box); corner >= 0 && others.Grid().TellsOn(shape)) {
            others.MeetingIn(static_cast<size_t>(corner), box, near);
          } else {
            others.QueryRect(box, near);
            others.KeepMeeting(box, near);
          }
          if (near.empty()) continue;
        }
        cChara& a = *ap;
        if (!takesPart(a)) continue;
        if (!held) others.Query(a.m_BodyBox, nullptr, near);
        const cChara* last = nullptr;
        for (size_t k = 0;;) {
          if (others.Stale() && !others.Rebuild(a.m_BodyBox, last, near, k)) break;
          if (k >= near.size()) break;
          cChara& b = others.At(near[k++]);
          last = &b;
          // a may have died against an earlier b of this scan.
          if (!takesPart(a)) break;
          if (!takesPart(b) || !a.m_BodyBox.Overlaps(b.m_BodyBox)) continue;
          a.RunTriggeredFlows(4);
          b.RunTriggeredFlows(4);
          bool hitA = false, hitB = false;
          int diedA = 0, diedB = 0;
          if ((b.m_Def.power != 0 || b.m_Def.imp != 0) && !a.IsInvincibleAgainst(b.m_nId)) {
            hitA = true;
            diedA = a.TakeBodyHit(b);
          }
          if ((a.m_Def.power != 0 || a.m_Def.imp != 0) && !b.IsInvincibleAgainst(a.m_nId)) {
            hitB = true;
            diedB = b.TakeBodyHit(a);
          }
          if (!hitA && !hitB) continue;
          PlaySE(7);
          const std::pair<cChara*, cChara*> order[2] = {{&a, &b}, {&b, &a}};
          const bool hit[2] = {hitA, hitB};
          const int died[2] = {diedA, diedB};
          for (int k2 = 0; k2 < 2; ++k2) {
            if (!hit[k2]) continue;
            cChara& c = *order[k2].first;
            if (died[k2]) {
              if (c.m_nKind != 0) PlaySE(9);
              const int r = KillChara(c);
              if (r == 1 || r == 2) return r;
            } else {
              c.StartInvincibilityAgainst(order[k2].second->m_nId);
            }
          }
        }
      }
    }
  }
  return 0;
}

void cStageScene::RunShotShotContacts() {
  std::vector<cShot*> entries;
  std::vector<cContactRect> rects;
  std::vector<uint8_t> erased;
  std::vector<uint32_t> near;
  cContactGrid grid;
  // Only destructible shots are ever destroyed: a pair of forces without one has
  // nothing to do. Nothing here adds shots, so whether a list held one when the
  // pass began is enough to know.
  // The shot step's record may name a list whose destructible shot has been
  // destroyed since: the pair is then scanned for nothing.
  bool destructible[kForces] = {};
  const bool recorded = ShotRecordHolds();
  for (int f = 0; f < kForces; ++f) {
    const cShotGroup& shots = m_ShotGroups.At(f);
    destructible[f] = recorded ? m_ShotRecord.bDestructible[f]
                               : std::any_of(shots.begin(), shots.end(),
                                             [](const cShot* s) { return s->m_Def.bDestructible != 0; });
  }
  for (int i = 0; i < kForces; ++i) {
    cShotGroup& first = m_ShotGroups.At(i);
    for (int j = i + 1; j < kForces; ++j) {
      cShotGroup& second = m_ShotGroups.At(j);
      if (first.empty() || second.empty() || (!destructible[i] && !destructible[j])) continue;
      // Nothing here calls out of the pass, so the grid holds for the whole scan;
      // shots it erases are marked in it.
      entries.clear();
      rects.clear();
      for (cShot* n : second) {
        entries.push_back(n);
        rects.push_back(ObjectRect(*n));
      }
      erased.assign(entries.size(), 0);
      grid.Build(rects);
      for (size_t place = 0; place < first.Places(); ++place) {
        cShot* mp = first.At(place);
        if (!mp) continue;
        cShot& m = *mp;
        bool mGone = false;
        grid.Query(ObjectRect(m), 0, near);
        for (uint32_t e : near) {
          if (erased[e]) continue;
          cShot& n = *entries[e];
          const bool dm = m.m_Def.bDestructible != 0, dn = n.m_Def.bDestructible != 0;
          if ((!dm && !dn) || !m.OverlapsRect(n.m_dX, n.m_dRight, n.m_dY, n.m_dBottom)) continue;
          bool killM = dm, killN = dn;
          if (dm && dn) {
            killM = m.m_Def.nVanishValue <= n.m_Def.nVanishValue;
            killN = n.m_Def.nVanishValue <= m.m_Def.nVanishValue;
          }
          if (killN) {
            MarkShotSpent(n);
            second.remove(&n);
            erased[e] = 1;
          }
          if (killM) {
            MarkShotSpent(m);
            mGone = true;
            break;
          }
        }
        if (mGone) first.remove(&m);
      }
    }
  }
}

// The shots marked are found by their list places: a place whose shot ended some
// other way, or was taken again by a shot not marked, is passed over, and so is a
// shot the pass already took out of its force list (it has no place there), which
// a search of the list would only fail to find.
void cStageScene::DropSpentShotsFromGroups() {
  for (uint32_t place : m_SpentShots)
    if (cShot* s = m_Shots.Find(place);
        s && s->m_bSpent && s->m_nGroupPlace >= 0 && s->m_nPass >= 0 && s->m_nPass < m_ShotGroups.Count())
      m_ShotGroups.At(s->m_nPass).remove(s);
}

void cStageScene::SweepSpentShots() {
  for (uint32_t place : m_SpentShots)
    if (cShot* s = m_Shots.Find(place); s && s->m_bSpent) m_Shots.erase(*s);
  m_SpentShots.clear();
  CompactShotGroups();
}

void cStageScene::MarkShotSpent(cShot& s) {
  if (!s.m_bSpent) m_SpentShots.push_back(s.m_nListPlace);
  s.m_bSpent = 1;
  ++m_nShotsMarkedSpent;
}

bool cStageScene::ShotRecordHolds() const {
  return m_ShotRecord.nStep >= 0 && m_ShotRecord.nStep == m_nStepCount &&
         m_ShotRecord.nChanges == PlayChangeCount() && ContactBroadPhase();
}

void cStageScene::CompactShotGroups() {
  for (cShotGroup& g : m_ShotGroups) g.CompactIfSparse();
}

int cStageScene::RunContacts(cStageCharaList&) {
  // Every shot marked spent is swept by the end of this pass, so a pass that
  // marks none has nothing to take out of the lists.
  const uint64_t marked = m_nShotsMarkedSpent;
  // Boxes gathered in an earlier pass stand for nothing: characters have moved
  // since without calling out of play.
  tBodyBoxes.bTaken = false;
  int r = 0;
  if (ShotHitsThisStep(*this)) {
    m_bWalkingShots = 1;
    r = RunShotContacts();
    m_bWalkingShots = 0;
    if (m_nShotsMarkedSpent != marked) DropSpentShotsFromGroups();
  }
  if (r == 0) r = RunBodyContacts();
  if (r == 0) RunShotShotContacts();
  if (m_nShotsMarkedSpent != marked) SweepSpentShots();
  // The record serves this pass alone.
  m_ShotRecord.nStep = -1;
  return r;
}
