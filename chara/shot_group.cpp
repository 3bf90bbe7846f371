#include "chara/shot_group.h"

#include <algorithm>

#include "chara/shot.h"

void cShotGroup::push_back(cShot* shot) {
  shot->m_nGroupPlace = static_cast<int32_t>(m_Places.size());
  m_Places.push_back(shot);
  m_Boxes.emplace_back();
  RecordBox(*shot);
  ++m_nCount;
}

void cShotGroup::remove(cShot* shot) {
  size_t place = static_cast<size_t>(shot->m_nGroupPlace);
  if (shot->m_nGroupPlace < 0 || place >= m_Places.size() || m_Places[place] != shot) {
    // Not where the shot says: a shot that never joined (or joined another group
    // since) is looked for, so that no place keeps it after it ends.
    place = static_cast<size_t>(std::find(m_Places.begin(), m_Places.end(), shot) - m_Places.begin());
    if (place == m_Places.size()) return;
  }
  m_Places[place] = nullptr;
  shot->m_nGroupPlace = -1;
  --m_nCount;
}

void cShotGroup::clear() {
  m_Places.clear();
  m_Boxes.clear();
  m_nCount = 0;
}

void cShotGroup::CompactIfSparse() {
  if (m_Places.size() - m_nCount <= m_nCount) return;
  size_t kept = 0;
  for (size_t place = 0; place < m_Places.size(); ++place) {
    cShot* s = m_Places[place];
    if (!s) continue;
    s->m_nGroupPlace = static_cast<int32_t>(kept);
    m_Boxes[kept] = m_Boxes[place];
    m_Places[kept++] = s;
  }
  m_Places.resize(kept);
  m_Boxes.resize(kept);
}
