/*
 * Finds characters in a list that match a search filter, working on snapshots rather than on the
 * characters directly. FactsOf turns each list pointer into a cSearchFacts record, and
 * SearchFactsOf fills that record from a live character. Each finder first reports a bad variable
 * index once for the search. It then hands the list's iterators and FactsOf to the generic
 * FindNearestIn or FindFirstIn, and turns the end iterator into nullptr.
 */
#include "chara/chara_search.h"

#include "app/base/int_range.h"
#include "app/base/vector.h"
#include "chara/chara.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"

namespace {

// A null list entry becomes default facts with only bDead set, so the search treats it as a dead
// character instead of dereferencing it.
cSearchFacts FactsOf(const cChara* c) {
  if (!c) {
    cSearchFacts none;
    none.bDead = 1;
    return none;
  }
  return SearchFactsOf(*c);
}

// A variable index outside the nine is a damaged flow: reported (which closes the
// game) once per search; the rule then reads variable 0, as the checked vector does.
void ReportBadVariableIndex(const cSearchFilter& f) {
  if (f.bByVariable && (f.nVariableIndex < 0 || f.nVariableIndex >= cChara::kVariables))
    ReportBadIndex('V', f.nVariableIndex, cChara::kVariables, static_cast<int>(sizeof(int32_t)));
}

}  // namespace

cSearchFacts SearchFactsOf(const cChara& c) {
  cSearchFacts f;
  f.nCentreX = ClampToInt(c.ScreenCentreX());
  f.nCentreY = ClampToInt(c.ScreenCentreY());
  f.bActive = c.m_bActive;
  f.bInView = c.m_bInView;
  f.bDead = c.m_bDead;
  // bRemoved is the inverse of InPlay, so a character taken out of play is flagged even while it
  // is still in the list.
  f.bRemoved = InPlay(c) ? 0 : 1;
  f.nIdentity = c.m_nId;
  f.nCid = static_cast<uint8_t>(c.m_Def.cid);
  f.nInvincibility = static_cast<uint8_t>(c.m_Def.nInvincible);
  f.bBlock = static_cast<uint8_t>(c.m_Def.bFullCell);
  // Only as many variables are copied as both kVariables and the character's vector allow; the
  // remaining Vars keep their value from cSearchFacts' default construction.
  for (int i = 0; i < cChara::kVariables && i < c.m_Vars.Count(); ++i) f.Vars[i] = c.m_Vars[static_cast<size_t>(i)];
  return f;
}

cChara* FindNearestChara(int x, int y, const std::list<cChara*>& list, int scope, const cSearchFilter& filter) {
  ReportBadVariableIndex(filter);
  auto it = FindNearestIn(list.begin(), list.end(), FactsOf, x, y, scope, filter);
  return it == list.end() ? nullptr : *it;
}

cChara* FindNearestForShotAt(int x, int y, const std::list<cChara*>& list) {
  return FindNearestChara(x, y, list, ShotSearchScope(StageData.bContactActiveOnly), ShotSearchFilter());
}

cChara* FindFirstChara(const std::list<cChara*>& list, const cSearchFilter& filter) {
  ReportBadVariableIndex(filter);
  auto it = FindFirstIn(list.begin(), list.end(), FactsOf, filter);
  return it == list.end() ? nullptr : *it;
}

cChara* cObject::FindNearestForShot(const std::list<cChara*>& list) const {
  // The search origin is this object's screen centre, clamped into the int range.
  return FindNearestForShotAt(ClampToInt(ScreenCentreX()), ClampToInt(ScreenCentreY()), list);
}
