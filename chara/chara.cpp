/*
 * Builds, resets and copies characters and keeps their target links two-way. SetTarget and Unlink
 * keep m_pTarget in step with the target's m_TargetedBy, and Unlink also nulls the target of each
 * shot in m_ShotsAiming; the destructor and Reset both run Unlink. Reset re-reads the definition
 * and aims at the first player. Assign copies state but none of these links, so a copy starts
 * unregistered. The centre setters and rescale move the position and then call the virtual limits.
 */
#include "chara/chara.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/base/int_range.h"
#include "chara/bounds_rules.h"
#include "chara/jump_rules.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "data/project_globals.h"

cChara::cChara() {
  // A fresh definition registered for the current data version, with its defaults.
  m_Def.RegisterFields(kDataVersion);
  m_Def.SetDefault();
  // Reset assigns the same sizes, so these lists keep a fixed length for indexed reads.
  m_GroupBusy.assign(kGroupFlags, 0);
  m_GroupEnded.assign(kGroupFlags, 0);
  m_GroupStarted.assign(kGroupFlags, 0);
  m_Vars.assign(kVariables, 0);
}

cChara::~cChara() { Unlink(); }

void cChara::KeepBottomOnRescale(int scale, int oldScale) {
  // Taken in 64 bits so that a large scale difference cannot overflow int.
  const long long d = static_cast<long long>(scale) - oldScale;
  if (d == 0) return;
  if (SystemData.bCompat261) {
    m_dY -= static_cast<double>(d) * m_nBaseHeight;
  } else {
    // Each unit of scale moves the top up by the drawn height less the drawn offset. For scale 1
    // to 2 with height 32 and offset 0, m_dY falls by 32.
    m_dY -= static_cast<double>(d) * m_nBaseDrawHeight;
    m_dY += static_cast<double>(d) * m_nBaseDrawOffsetY;
  }
  LimitY();
}

void cChara::SetCentreX(double x) {
  const double c = static_cast<double>(ScreenCentreX());
  // Moves by the non-negative gap in the right direction. For a centre at 100 and x = 130, m_dX
  // grows by 30.
  if (c < x) m_dX += x - c;
  else m_dX -= c - x;
  LimitX();
}

void cChara::SetCentreY(double y) {
  const double c = static_cast<double>(ScreenCentreY());
  if (c < y) m_dY += y - c;
  else m_dY -= c - y;
  LimitY();
}

void cChara::SetCentre(double x, double y) {
  SetCentreX(x);
  SetCentreY(y);
}

void cChara::Assign(const cChara& source) {
  if (&source == this) return;
  CopyState(source);
}

void cChara::CopyState(const cChara& s) {
  CopyFrom(s);
  // The links stay this object's own: the source's registrations name the source.
  m_Def = s.m_Def;
  // m_Def must be copied before CopyFlowStates, because the copied states are pointed at this
  // object's own flows.
  m_nFlowSerial = s.m_nFlowSerial;
  CopyFlowStates(s.m_FlowStates);
  m_GroupBusy = s.m_GroupBusy;
  m_GroupEnded = s.m_GroupEnded;
  m_GroupStarted = s.m_GroupStarted;
  m_bGroupEnded = s.m_bGroupEnded;
  m_bFlowsToDelete = s.m_bFlowsToDelete;
  m_dPlaceX = s.m_dPlaceX;
  m_dPlaceY = s.m_dPlaceY;
  m_bMoving = s.m_bMoving;
  m_dImpactX = s.m_dImpactX;
  m_dImpactY = s.m_dImpactY;
  m_bImpact = s.m_bImpact;
  m_dPrevImpactY = s.m_dPrevImpactY;
  m_bMoveDisabled = s.m_bMoveDisabled;
  m_nWallSide = s.m_nWallSide;
  m_bFalling = s.m_bFalling;
  m_bJumped = s.m_bJumped;
  m_bRising = s.m_bRising;
  m_bCeiling = s.m_bCeiling;
  m_nAirSteps = s.m_nAirSteps;
  m_nCellUnder = s.m_nCellUnder;
  m_nCellLanded = s.m_nCellLanded;
  m_nCellRemembered = s.m_nCellRemembered;
  m_nCrushGrace = s.m_nCrushGrace;
  m_bScreenFixedX = s.m_bScreenFixedX;
  m_bScreenFixedY = s.m_bScreenFixedY;
  m_nScreenFixedLeft = s.m_nScreenFixedLeft;
  m_nScreenFixedTop = s.m_nScreenFixedTop;
  m_bDead = s.m_bDead;
  m_nDeathFrames = s.m_nDeathFrames;
  std::copy(std::begin(s.LRUD), std::end(s.LRUD), LRUD);
  m_bPushed = s.m_bPushed;
  m_bRiding = s.m_bRiding;
  m_nRiddenId = s.m_nRiddenId;
  std::copy(std::begin(s.m_RiddenRect), std::end(s.m_RiddenRect), m_RiddenRect);
  std::copy(std::begin(s.m_PrevRect), std::end(s.m_PrevRect), m_PrevRect);
  m_nHP = s.m_nHP;
  m_HPGauge = s.m_HPGauge;
  m_nSP = s.m_nSP;
  m_SPGauge = s.m_SPGauge;
  m_Vars = s.m_Vars;
  m_nInvincible = s.m_nInvincible;
  m_AttackerInvincible = s.m_AttackerInvincible;
  m_Overlays = s.m_Overlays;
  m_nCharaEffect = s.m_nCharaEffect;
  m_CharaEffect = s.m_CharaEffect;
  m_nCharaEffectTime = s.m_nCharaEffectTime;
  m_bVanish = s.m_bVanish;
  m_nSightDots = s.m_nSightDots;
  m_bHidden = s.m_bHidden;
  m_BodyBox = s.m_BodyBox;
  m_ShotBox = s.m_ShotBox;
}

void cChara::Reset(const cEdChara* def, double placeX, double placeY, int16_t clone) {
  m_nClone = clone;
  // The old links are dropped before the new target is set. The target is the first player, or
  // null when no player exists.
  Unlink();
  SetTarget(Player.empty() ? nullptr : &Player.front());
  m_nFlowSerial = 0;
  m_GroupBusy.assign(kGroupFlags, 0);
  m_GroupEnded.assign(kGroupFlags, 0);
  m_GroupStarted.assign(kGroupFlags, 0);
  m_bGroupEnded = m_bFlowsToDelete = 0;
  m_dPlaceX = placeX;
  m_dPlaceY = placeY;
  m_dImpactX = m_dImpactY = m_dPrevImpactY = 0;
  m_bImpact = m_bMoving = m_bMoveDisabled = 0;
  m_bJumped = m_bRising = m_bCeiling = m_nAirSteps = 0;
  m_bPushed = m_bRiding = m_nRiddenId = 0;
  m_nCrushGrace = 0;
  m_bScreenFixedX = m_bScreenFixedY = m_nScreenFixedLeft = m_nScreenFixedTop = 0;
  std::fill(std::begin(m_RiddenRect), std::end(m_RiddenRect), 0.0);
  std::fill(std::begin(m_PrevRect), std::end(m_PrevRect), 0.0);
  std::fill(std::begin(LRUD), std::end(LRUD), 0);
  m_bDead = m_nDeathFrames = 0;
  m_nHP = m_nSP = 0;
  m_HPGauge = cGauge();
  m_SPGauge = cGauge();
  m_nWallSide = -1;
  m_bFalling = 1;
  m_Vars.assign(kVariables, 0);
  if (def) {
    // A null def keeps the current copy but leaves HP and SP at the 0 set above. Comparing with
    // &m_Def avoids copying the definition onto itself.
    if (def != &m_Def) m_Def = *def;
    m_nHP = m_Def.mhp;
    m_nSP = m_Def.msp;
  }
  m_bScrollSync = m_Def.bScrollSync;
  m_bVanish = m_bHidden = 0;
  // Sight is counted in 16-dot units: a sight of 3 gives 48 dots.
  m_nSightDots = m_Def.sight * 16;
  m_dFriction = StopToFriction(StageData.Timing(), m_Def.stop);
  m_nCharaEffect = 0;
  m_CharaEffect = cCharaEffectAnime();
  m_nCharaEffectTime = 0;
  // This runs after the effect is cleared, so the start effect replaces nothing.
  if (m_Def.nStartEffect != 0) StartCharaEffect(m_Def.nStartEffect, m_Def.nStartEffectParam1, m_Def.nStartEffectParam2);
  m_nInvincible = 0;
  m_AttackerInvincible.clear();
  SetAnimeSet(m_Def.nAnimeSet, 1);
  m_Overlays.clear();
}

void cChara::SetBodyHitBox(bool bottom, int width, int height) {
  cHitBox& b = m_BodyBox;
  // Sizes and offsets from the stage can be any numbers: taken in 64 bits.
  b.nOffsetX = ClampToInt(int64_t{16} - m_nDrawOffsetX - (width >> 1));
  b.nOffsetY = ClampToInt(bottom ? int64_t{32} - m_nDrawOffsetY - height : int64_t{16} - m_nDrawOffsetY - (height >> 1));
  b.nWidth = width;
  b.nHeight = height;
  b.nBaseOffsetX = b.nOffsetX;
  b.nBaseOffsetY = b.nOffsetY;
  b.nBaseWidth = width;
  b.nBaseHeight = height;
}

void cChara::SetAnimeSet(int n, int force) {
  if (!force && n == m_Def.nAnimeSet) return;
  m_Def.nAnimeSet = static_cast<int16_t>(n);
  m_Anime.m_Sequences.clear();
  // A number that names no set is reported and closes the game; entry 0 is read.
  const cEdAnimeSet& set = Database.AnimeSetList.At(n);
  for (const cEdAnime& anime : set.Motions) {
    cVector<ANIMESTEP> steps;
    for (const cEdAnimeFrame& f : anime.Frames) {
      // Frame durations become six times as many counts, in 64 bits and clamped into int32. A
      // duration of 5 gives 30.
      const long long frames = static_cast<long long>(f.nDuration) * 6;
      steps.push_back(ANIMESTEP{f.nPicture, ClampTo<int32_t>(frames), 1});
    }
    // Each sequence ends with a loop step.
    steps.push_back(ANIMESTEP{kAnimeLoop, 0, 0});
    m_Anime.m_Sequences.push_back(std::move(steps));
  }
  m_Anime.m_nStep = 0;
  m_Anime.m_nTimer = 0;
}

void cChara::SetTarget(cChara* target) {
  // Unregisters from the old target first. If the new target is the same one, it is removed and
  // added back, so it stays listed only once.
  if (m_pTarget) m_pTarget->m_TargetedBy.Remove(this);
  m_pTarget = target;
  if (target) target->m_TargetedBy.push_back(this);
}

void cChara::Unlink() {
  for (cChara* c : m_TargetedBy) {
    if (c && c != this) c->m_pTarget = nullptr;
  }
  m_TargetedBy.clear();
  for (cShot* s : m_ShotsAiming) {
    if (s) s->m_pTarget = nullptr;
  }
  m_ShotsAiming.clear();
  if (m_pTarget) {
    // A character that targets itself has already emptied its own list above, so no removal is
    // tried.
    if (m_pTarget != this) m_pTarget->m_TargetedBy.Remove(this);
    m_pTarget = nullptr;
  }
}

// Unlink nulls the target of each shot kept here.
void cChara::AddAimingShot(cShot* shot) { m_ShotsAiming.push_back(shot); }

void cChara::RemoveAimingShot(cShot* shot) { m_ShotsAiming.Remove(shot); }
