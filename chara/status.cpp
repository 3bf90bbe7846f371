// The arithmetic shared by conditions, status operations and run code, and the
// reading and writing of variables and system values.
#include "chara/status.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/base/int_range.h"
#include "chara/chara.h"
#include "chara/flow_conditions.h"
#include "chara/jump_rules.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"

namespace {

// The operation in 64 bits; false when it leaves the target alone (division by
// 0, an unknown operation). percent is the width's own PercentOf.
template <class Percent>
bool Operate(long long t, long long n, int op, long long& out, long long minimum, long long maximum,
             Percent percent) {
  // Operations: 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6 percent. Division
  // or remainder by zero and any unknown operation fall through to the end, which gives the old
  // target clamped to minimum..maximum.
  switch (op) {
    case 0: out = n; return true;
    case 1: out = t + n; return true;
    case 2: out = t - n; return true;
    case 3: out = t * n; return true;  // at most 2^62: no wrap, the clamp saturates
    case 4:
      if (n == 0) break;
      out = t / n;
      return true;
    case 5:
      if (n == 0) break;
      out = t % n;
      return true;
    case 6: out = percent(t, n); return true;
    default: break;
  }
  out = std::clamp(t, minimum, maximum);
  return true;
}

// The range bounds are first converted with ClampTo<T>, so the result stays inside both the given
// range and what T can hold.
template <class T, class Percent>
void ApplyIn(T& target, long long operand, int op, int minimum, int maximum, Percent percent) {
  long long out = target;
  // Operate's return value is not used; out starts as the old target.
  Operate(target, operand, op, out, minimum, maximum, percent);
  target = ClampTo<T>(out, ClampTo<T>(minimum), ClampTo<T>(maximum));
}

}  // namespace

// Each width forwards to the same condition comparison.
bool CompareByOperator(int a, int b, int op) { return CompareConditionValue(a, b, op); }
bool CompareByOperator(int8_t a, int8_t b, int op) { return CompareConditionValue(a, b, op); }
bool CompareByOperator(int16_t a, int16_t b, int op) { return CompareConditionValue(a, b, op); }

int PercentOf(int a, int b) {
  // Multiplies in 64 bits, then scales by 0.01 and rounds halves away from zero: 7 percent of 50
  // is 3.5, which gives 4, and -3.5 gives -4. Clamping to ±9e18 keeps the cast in range before
  // ClampToInt.
  const double v = static_cast<double>(static_cast<long long>(a) * b) * 0.01;
  const double r = v >= 0 ? v + 0.5 : v - 0.5;
  return ClampToInt(static_cast<long long>(std::clamp(r, -9.0e18, 9.0e18)));
}
int PercentOf(int8_t a, int b) { return PercentOf(static_cast<int>(a), b); }
int PercentOf(int16_t a, int b) { return PercentOf(static_cast<int>(a), b); }

// The minimum is tested first, so when minimum exceeds maximum the result is the maximum.
int ClampValue(int& v, int minimum, int maximum) {
  if (v < minimum) v = minimum;
  if (v > maximum) v = maximum;
  return v;
}

void ApplyOperation(int32_t& target, int32_t operand, int op, int minimum, int maximum) {
  // Each width's percent casts the target back to that width before taking the percent.
  ApplyIn(target, operand, op, minimum, maximum,
          [](long long t, long long n) { return PercentOf(static_cast<int>(t), static_cast<int>(n)); });
}
void ApplyOperation(int8_t& target, int8_t operand, int op, int minimum, int maximum) {
  ApplyIn(target, operand, op, minimum, maximum,
          [](long long t, long long n) { return PercentOf(static_cast<int8_t>(t), static_cast<int>(n)); });
}
void ApplyOperation(int16_t& target, int16_t operand, int op, int minimum, int maximum) {
  ApplyIn(target, operand, op, minimum, maximum,
          [](long long t, long long n) { return PercentOf(static_cast<int16_t>(t), static_cast<int>(n)); });
}

// Scope 0 is the common variables in the save data and 1 the stage variables, which need a scene;
// any other scope, or an index out of range (reported as 'V'), gives null, which every caller must
// check.
int32_t* VariableSlot(int scope, int index) {
  cVector<int32_t>* vars = nullptr;
  if (scope == 0) {
    vars = &SaveData.CommonVars;
  } else if (scope == 1) {
    cStageScene* scene = StageScene();
    if (!scene) return nullptr;
    vars = &scene->m_StageVars;
  } else {
    return nullptr;
  }
  if (index < 0 || index >= vars->Count()) {
    ReportBadIndex('V', index, vars->Count(), static_cast<int>(sizeof(int32_t)));
    return nullptr;
  }
  return &(*vars)[static_cast<size_t>(index)];
}

int32_t* CharaVariableSlot(cChara& chara, int index) {
  if (index < 0 || index >= chara.m_Vars.Count()) {
    ReportBadIndex('V', index, chara.m_Vars.Count(), static_cast<int>(sizeof(int32_t)));
    return nullptr;
  }
  return &chara.m_Vars[static_cast<size_t>(index)];
}

// When read as an operand, an unlimited time reads 0 instead of the time left, and unlimited lives
// read 0 instead of kUnlimitedLives. Time without a scene, and any unknown index, read 0.
int ReadSystemValue(int index, bool operandSide) {
  cStageScene* scene = StageScene();
  switch (index) {
    case kSysTime:
      if (!scene) return 0;
      return operandSide && scene->m_bNoTimeLimit ? 0 : scene->m_nTimeLeft;
    case kSysScrollX: return StageData.nAutoScrollSpeedX;
    case kSysScrollY: return StageData.nAutoScrollSpeedY;
    case kSysScore: return SaveData.nStageScore;
    case kSysLife: return operandSide && SaveData.nLives == kUnlimitedLives ? 0 : SaveData.nLives;
    default: return 0;
  }
}

// Time runs 0 to 999, scroll speeds -480 to 480 and score 0 to kValueMax; lives and any other
// index take 0 to 99.
void SystemValueRange(int index, int& minimum, int& maximum) {
  switch (index) {
    case kSysTime: minimum = 0, maximum = 999; break;
    case kSysScrollX:
    case kSysScrollY: minimum = -480, maximum = 480; break;
    case kSysScore: minimum = 0, maximum = kValueMax; break;
    default: minimum = 0, maximum = 99; break;
  }
}

// Writes without clamping. A scroll speed is pushed to the scene's axis with that axis's on/off
// flag unchanged, and unlimited lives are left unchanged.
void WriteSystemValue(int index, int value) {
  cStageScene* scene = StageScene();
  const double steps = StageData.Timing().dSteps;
  switch (index) {
    case kSysTime:
      if (scene) scene->m_nTimeLeft = value;
      break;
    case kSysScrollX:
      StageData.nAutoScrollSpeedX = value;
      if (scene) scene->m_ScrollX.SetAutoScroll(StageData.bAutoScrollX, value, steps);
      break;
    case kSysScrollY:
      StageData.nAutoScrollSpeedY = value;
      if (scene) scene->m_ScrollY.SetAutoScroll(StageData.bAutoScrollY, value, steps);
      break;
    case kSysScore: SaveData.nStageScore = value; break;
    case kSysLife:
      if (SaveData.nLives != kUnlimitedLives) SaveData.nLives = value;
      break;
    default: break;
  }
}

void RefreshSight(cChara& chara) {
  // Only kind 0 has sight. Sight is in units of 16 dots, so 5 gives 80, and the sight surfaces are
  // rebuilt only when a scene exists and the shape is not 0.
  if (chara.m_nKind != 0) return;
  chara.m_nSightDots = chara.m_Def.sight * 16;
  cStageScene* scene = StageScene();
  if (scene && chara.m_Def.nSightShape != 0) scene->CreateSightSurfaces(&SightMask, &SightShape);
}

// Friction comes from the definition's stop value at the stage's timing.
void RefreshFriction(cChara& chara) { chara.m_dFriction = StopToFriction(StageData.Timing(), chara.m_Def.stop); }
