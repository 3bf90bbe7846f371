// The six formations of the shot and summon commands, the aim toward the firer's
// target and the clone passes of a firing. Positions are worked in doubles (exact
// for every value a stage can hold) and truncated where the formation truncates,
// so that no int can overflow on a damaged definition.
#include "chara/shot_patterns.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "app/base/int_range.h"
#include "app/base/text_util.h"
#include "chara/bounds_rules.h"
#include "data/move_def.h"
#include "data/shot_def.h"

namespace {

// The diagonal factor. A diagonal code scales each axis of a speed or a step by it, so the length
// along the diagonal stays the same; for example, a speed of 4 becomes about 2.83 on each axis.
const double K = 1.0 / std::sqrt(2.0);
// Turns the radians from std::atan2 into the degrees the formations keep their angles in.
constexpr double kDegrees = 57.29577951308232;

// The integer halving of the formations: a shift right by one.
double Half(long long v) { return static_cast<double>(v >> 1); }

// The quantities every formation reads.
struct cFormationFrame {
  // X and Y stay fractional for the edge anchors. XI and YI are truncated toward zero for the
  // centres and the screen-edge starts.
  double X, Y, XI, YI;       // the scroll position and its truncation
  double L, T, R, B, Wd, Hd; // the firer's screen rectangle and drawing size
  double CX, CY;             // the firer's centre in stage dots
  double w, h;               // object size
  // Taken from def.nCount; RunShotPattern lets only a positive count reach a formation.
  long long n;               // objects
  // The first formation parameter in dots. It is held as long long so that the multiplication by
  // 16 cannot overflow an int.
  long long I;               // interval in dots
  double s;                  // speed
  // Filled by PatternBaseAngle from lv.nCode. It stays 0 for a code without an angle, but
  // RunShotPattern stops such codes before any formation runs.
  int base;                  // the code's base angle
};

// Gathers everything a formation reads from the view, the definition and the launch values, all as
// doubles.
cFormationFrame FrameOf(const cFiringView& v, const cEdShot& def, const cLaunchValues& lv) {
  cFormationFrame f;
  f.X = v.dScrollX;
  f.Y = v.dScrollY;
  f.XI = std::trunc(f.X);
  f.YI = std::trunc(f.Y);
  f.L = v.Firer.nLeft;
  f.T = v.Firer.nTop;
  f.R = v.Firer.nRight;
  f.B = v.Firer.nBottom;
  f.Wd = v.Firer.nDrawWidth;
  f.Hd = v.Firer.nDrawHeight;
  // The centre uses the truncated scroll plus half the drawing size. For example, XI 100, left 20
  // and drawing width 33 give 100 + 20 + 16 = 136.
  f.CX = f.XI + f.L + Half(v.Firer.nDrawWidth);
  f.CY = f.YI + f.T + Half(v.Firer.nDrawHeight);
  f.w = lv.nWidth;
  f.h = lv.nHeight;
  f.n = def.nCount;
  f.I = static_cast<long long>(def.nFormationParam[0]) * 16;
  f.s = lv.dSpeed;
  f.base = 0;
  PatternBaseAngle(lv.nCode, f.base);
  return f;
}

// The diagonal anchors beside the firer.
double AnchorLeft(const cFormationFrame& f) { return std::trunc(f.CX + K * (1 - Half(f.Wd) - Half(f.w)) - Half(f.w)); }
// Top left of an object placed diagonally past the firer's right edge. It moves from the centre by
// K times the distance to one dot past the edge plus half the object, then steps back half the
// object. For example, left 0, right 31, width 32 and object 16 give CX + K·24 − 8, truncated.
double AnchorRight(const cFormationFrame& f) {
  return std::trunc(f.CX + K * (f.R - f.L - Half(f.Wd) + Half(f.w) + 1) - Half(f.w));
}
// The same above the firer: K times half its height plus half the object, upward from the centre.
double AnchorUp(const cFormationFrame& f) { return std::trunc(f.CY - K * (Half(f.Hd) + Half(f.h)) - Half(f.h)); }
// The same past the bottom edge: one dot below it plus half the object.
double AnchorDown(const cFormationFrame& f) {
  return std::trunc(f.CY + K * (f.B - f.T - Half(f.Hd) + Half(f.h) + 1) - Half(f.h));
}

// The velocity of the straight formations by code, at speed s.
void CodeVelocity(int code, double s, double& vx, double& vy) {
  // Codes 2 and 3 fly left and right, 6 and 7 up and down, and 8 to 11 on the diagonals at K·s per
  // axis. Any other code leaves the object still.
  switch (code) {
    case 2: vx = -s, vy = 0; break;
    case 3: vx = s, vy = 0; break;
    case 6: vx = 0, vy = -s; break;
    case 7: vx = 0, vy = s; break;
    case 8: vx = -K * s, vy = -K * s; break;
    case 9: vx = -K * s, vy = K * s; break;
    case 10: vx = K * s, vy = -K * s; break;
    case 11: vx = K * s, vy = K * s; break;
    default: vx = vy = 0; break;
  }
}

// Stores the angle and derives the velocity by trigonometry, so a turned flight can carry tiny
// nonzero components.
void SetFlight(cLaunchValues& lv, double angle) {
  lv.dFlightAngle = angle;
  VelocityAtAngle(angle, lv.dSpeed, lv.dVelX, lv.dVelY);
}

// Stores the base angle but takes the velocity from the code table, so the straight codes keep
// exact zeros on the other axis.
void SetCodeFlight(cLaunchValues& lv, int base) {
  lv.dFlightAngle = base;
  CodeVelocity(lv.nCode, lv.dSpeed, lv.dVelX, lv.dVelY);
}

// n objects from the row start, one step apart.
void SpawnRow(cLaunchValues& lv, long long n, PatternSink sink, void* user) {
  // Long long accumulators, so n steps cannot overflow before each position is clamped. The same
  // lv is rewritten after every sink call, so a sink must take what it needs during the call.
  long long x = lv.nRowX, y = lv.nRowY;
  for (long long i = 0; i < n; ++i) {
    lv.nX = ClampToInt(x);
    lv.nY = ClampToInt(y);
    sink(user, lv);
    x += lv.nStepX;
    y += lv.nStepY;
  }
}

// The centre object of the lightning and surround patterns: 0 the firer's target,
// 1 the player, 2 the firer; null when it has none.
const cPatternRect* CentreObject(const cFiringView& v, int choice) {
  // A target or a player the view lacks gives null, and the calling pattern then fires nothing.
  switch (choice) {
    case 0: return v.bHasTarget ? &v.Target : nullptr;
    case 1: return v.bHasPlayer ? &v.Player : nullptr;
    case 2: return &v.Firer;
    default: return nullptr;
  }
}

// Row start and step for each straight code when the row is not turned. Across the flight, the n
// objects are centred on the firer's centre.
void StraightATable(const cFormationFrame& f, cLaunchValues& lv) {
  double x = 0, y = 0, sx = 0, sy = 0;
  // Backs up from the centre by (n−1) half intervals and n half sizes. For example, n 3, interval
  // 32 and height 16 give CY − 56, with tops at CY − 56, CY − 8 and CY + 40; the middle one is
  // centred.
  const double across = f.CY - (f.n - 1) * Half(f.I) - f.n * Half(static_cast<long long>(f.h));
  const double along = f.CX - (f.n - 1) * Half(f.I) - f.n * Half(static_cast<long long>(f.w));
  // DX and DY shift a diagonal row back along its own line by about half its length, so the row
  // centres on the anchor.
  const double DX = K * (f.n - 1) * (Half(f.I) + Half(static_cast<long long>(f.w)));
  const double DY = K * (f.n - 1) * (Half(f.I) + Half(static_cast<long long>(f.h)));
  // The diagonal steps are truncated once, so every object moves by the same whole number of dots.
  const double stepX = std::trunc((f.I + f.w) * K), stepY = std::trunc((f.I + f.h) * K);
  switch (lv.nCode) {
    // Code 2 starts just left of the firer's left edge, code 3 just past its right edge; both use
    // the fractional scroll and then truncate.
    case 2: x = std::trunc(f.L + f.X + 1 - f.w), y = across, sy = f.I + f.h; break;
    case 3: x = std::trunc(f.X + f.R + 1), y = across, sy = f.I + f.h; break;
    case 6: x = along, y = f.YI + f.T - f.h, sx = f.I + f.w; break;
    case 7: x = along, y = f.YI + f.B + 1, sx = f.I + f.w; break;
    // Codes 8 and 11 step with a negative y, so the row runs along the other diagonal, across the
    // flight. For code 8 the flight is (−, −) and the row is (+, −).
    case 8: x = AnchorLeft(f) - DX, y = AnchorUp(f) + DY, sx = stepX, sy = std::trunc(-(f.I + f.h) * K); break;
    case 9: x = AnchorLeft(f) - DX, y = AnchorDown(f) - DY, sx = stepX, sy = stepY; break;
    case 10: x = AnchorRight(f) - DX, y = AnchorUp(f) - DY, sx = stepX, sy = stepY; break;
    case 11: x = AnchorRight(f) - DX, y = AnchorDown(f) + DY, sx = stepX, sy = std::trunc(-(f.I + f.h) * K); break;
    default: break;
  }
  lv.nRowX = TruncToInt(x);
  lv.nRowY = TruncToInt(y);
  lv.nStepX = TruncToInt(sx);
  lv.nStepY = TruncToInt(sy);
}

// A column stacked upward from the firer's bottom line. Codes 2, 8 and 9 take the left edge and 3,
// 10 and 11 the right; any other code takes the side the firer faces, with facing 1 meaning the
// right edge.
void StraightBTable(const cFormationFrame& f, const cFiringView& v, cLaunchValues& lv) {
  const double left = std::trunc(f.L + f.X + 1 - f.w), right = std::trunc(f.X + f.R + 1);
  double x = 0;
  switch (lv.nCode) {
    case 2: case 8: case 9: x = left; break;
    case 3: case 10: case 11: x = right; break;
    default: x = v.nFacing == 1 ? right : left; break;
  }
  lv.nRowX = TruncToInt(x);
  // The first object's bottom sits on the firer's bottom line. The negative step then stacks each
  // next object one size plus one interval higher.
  lv.nRowY = TruncToInt(f.YI + f.B - f.h + 1);
  lv.nStepX = 0;
  lv.nStepY = TruncToInt(-(f.I + f.h));
}

// Adds in long long before clamping, so a large offset cannot wrap an int.
void AddOffsets(cLaunchValues& lv) {
  lv.nRowX = ClampToInt(static_cast<long long>(lv.nRowX) + lv.nOffsetX);
  lv.nRowY = ClampToInt(static_cast<long long>(lv.nRowY) + lv.nOffsetY);
}

// The angle toward the target from the centre of an object at the row start (or
// at a given top left), stored as an int as the formations keep it.
int AimFrom(double x, double y, const cFormationFrame& f, const cFiringView& v, const cEdShot& def, cLaunchValues& lv) {
  // Aims from the object's centre rather than its top left, by adding half the object size.
  return TruncToInt(AimAngle(x + Half(static_cast<long long>(f.w)), y + Half(static_cast<long long>(f.h)), v, def, lv));
}

// The aim's angle from the firer's centre shifted by the offsets.
int AimFromFirer(const cFormationFrame& f, const cFiringView& v, const cEdShot& def, cLaunchValues& lv) {
  // Aims from the firer's centre moved by the launch offsets; this is used before any row start
  // exists.
  return TruncToInt(AimAngle(f.XI + Half(v.Firer.nDrawWidth) + lv.nOffsetX + f.L,
                        f.YI + Half(v.Firer.nDrawHeight) + lv.nOffsetY + f.T, v, def, lv));
}

// Three placements. Column B, an unangled shot or a definition without rotation uses the fixed
// tables. Otherwise the row is turned to stand across the flight angle.
void StraightFormation(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink, void* user,
                       bool columnB) {
  const cFormationFrame f = FrameOf(v, def, lv);
  // Angled means an angle offset or aiming; only then can the flight differ from the code's own
  // direction.
  const bool angled = lv.nAngle != 0 || def.bAim != 0;
  if (columnB || !angled || !def.bRotateFormation) {
    if (columnB) StraightBTable(f, v, lv);
    else StraightATable(f, lv);
    AddOffsets(lv);
    if (!angled) {
      SetCodeFlight(lv, f.base);
    } else {
      // Aiming uses only the first object's centre after the offsets, and every object of the row
      // shares that angle.
      const long long a = def.bAim ? static_cast<long long>(AimFrom(lv.nRowX, lv.nRowY, f, v, def, lv)) + lv.nAngle
                                   : static_cast<long long>(f.base) + lv.nAngle;
      SetFlight(lv, static_cast<double>(a));
    }
    SpawnRow(lv, f.n, sink, user);
    return;
  }
  // Turned with the angle: the row stands across the flight, centred on the anchor.
  const long long a0 = static_cast<long long>(def.bAim ? AimFromFirer(f, v, def, lv) : f.base) + lv.nAngle;
  // RotatedAnchor writes the anchor into nRowX and nRowY, which are read back as px and py.
  RotatedAnchor(lv, v, ClampToInt(a0));
  const double px = lv.nRowX, py = lv.nRowY;
  const long long a =
      def.bAim ? static_cast<long long>(AimFrom(lv.nOffsetX + px, lv.nOffsetY + py, f, v, def, lv)) + lv.nAngle : a0;
  const double sa = std::sin(a * std::numbers::pi / 180.0), ca = std::cos(a * std::numbers::pi / 180.0);
  const double halfW = Half(f.I) + Half(static_cast<long long>(f.w)), halfH = Half(f.I) + Half(static_cast<long long>(f.h));
  double x, y, sx, sy;
  // The row runs perpendicular to the velocity (−cos a, −sin a), either along (sin a, −cos a) or
  // the opposite, depending on whether the signs of sin a and cos a match. For example, angle 0
  // gives a column starting (n−1)·halfH below the anchor and stepping up, while the objects fly
  // left.
  if ((sa >= 0 && ca >= 0) || (sa < 0 && ca < 0)) {
    x = px - sa * halfW * (f.n - 1);
    sx = sa * (f.I + f.w);
    y = ca * halfH * (f.n - 1) + py;
    sy = ca * (-(f.I + f.h));
  } else {
    x = sa * halfW * (f.n - 1) + px;
    sx = sa * (-(f.I + f.w));
    y = py - ca * halfH * (f.n - 1);
    sy = ca * (f.I + f.h);
  }
  // The trigonometric steps are truncated toward zero, so a turned row can sit slightly tighter
  // than the interval.
  lv.nRowX = TruncToInt(x);
  lv.nRowY = TruncToInt(y);
  lv.nStepX = TruncToInt(sx);
  lv.nStepY = TruncToInt(sy);
  AddOffsets(lv);
  SetFlight(lv, static_cast<double>(a));
  SpawnRow(lv, f.n, sink, user);
}

// Row formation placed by the A table or turned.
void ShotPatternStraightA(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink, void* user) {
  StraightFormation(v, def, lv, sink, user, false);
}

// Column formation; it never turns, whatever the rotation setting.
void ShotPatternStraightB(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink, void* user) {
  StraightFormation(v, def, lv, sink, user, true);
}

// Every object starts at one point, and only the flight angles fan out.
void ShotPatternSpread(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink, void* user) {
  const cFormationFrame f = FrameOf(v, def, lv);
  const bool angled = lv.nAngle != 0 || def.bAim != 0;
  if (angled && def.bRotateFormation) {
    const long long a0 = static_cast<long long>(def.bAim ? AimFromFirer(f, v, def, lv) : f.base) + lv.nAngle;
    RotatedAnchor(lv, v, ClampToInt(a0));
  } else {
    const double hw = Half(static_cast<long long>(f.w)), hh = Half(static_cast<long long>(f.h));
    double x = 0, y = 0;
    switch (lv.nCode) {
      case 2: x = f.XI + f.L - f.w + 1, y = f.CY - hh; break;
      case 3: x = f.XI + f.R + 1, y = f.CY - hh; break;
      case 6: x = f.CX - hw, y = f.YI + f.T - f.h; break;
      case 7: x = f.CX - hw, y = f.YI + f.B + 1; break;
      case 8: x = AnchorLeft(f), y = AnchorUp(f); break;
      case 9: x = AnchorLeft(f), y = AnchorDown(f); break;
      case 10: x = AnchorRight(f), y = AnchorUp(f); break;
      case 11: x = AnchorRight(f), y = AnchorDown(f); break;
      default: break;
    }
    lv.nRowX = TruncToInt(x);
    lv.nRowY = TruncToInt(y);
  }
  AddOffsets(lv);
  // Zero steps: SpawnRow is not used here, and the objects share one start.
  lv.nStepX = lv.nStepY = 0;
  // The fan's centre angle is aimed from the shared start, or is the code's base angle.
  const double c = def.bAim ? AimFrom(lv.nRowX, lv.nRowY, f, v, def, lv) : f.base;
  const double g = def.nFormationParam[0];
  // Centres the fan on c plus the offset, g degrees apart. For example, n 3 and g 10 give c − 10,
  // c and c + 10; n 4 gives c − 15, c − 5, c + 5 and c + 15.
  double angle = f.n % 2 ? c + lv.nAngle - g * static_cast<double>(f.n / 2)
                         : c + lv.nAngle - g * (static_cast<double>(f.n / 2) - 0.5);
  lv.nX = lv.nRowX;
  lv.nY = lv.nRowY;
  for (long long i = 0; i < f.n; ++i) {
    SetFlight(lv, angle);
    sink(user, lv);
    angle += g;
  }
}

// n steps along the flight, each with m parallel objects across it, lined up with the centre
// object and starting from a scroll-relative edge.
void ShotPatternLightning(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink,
                          void* user) {
  const cPatternRect* centre = CentreObject(v, def.nFormationTarget);
  if (!centre) return;
  const cFormationFrame f = FrameOf(v, def, lv);
  const double Lc = centre->nLeft, Tc = centre->nTop;
  const double hWc = Half(centre->nDrawWidth), hHc = Half(centre->nDrawHeight);
  const double hw = Half(static_cast<long long>(f.w)), hh = Half(static_cast<long long>(f.h));
  // The spacing between the parallel lines in dots. The line count is capped by kMaxLightningRows.
  const long long c = static_cast<long long>(def.nFormationParam[2]) * 16;
  const long long m = std::min<long long>(def.nFormationParam[1], kMaxLightningRows);
  // Shift that centres the lines on the centre object. For example, with c 32, m 3 gives offsets
  // −32, 0 and +32, and m 4 gives −48, −16, 16 and 48.
  const double e = Half(m - 1) * static_cast<double>(c);
  const double fr = m % 2 ? e : e + Half(c);
  // Packing drops the interval, so the steps along the flight are just the object size.
  const bool P = v.bPacking != 0;
  const double I = static_cast<double>(f.I), w = f.w, h = f.h;
  double x = 0, y = 0, sx = 0, sy = 0;
  const double cx = Lc + hWc, cy = Tc + hHc;
  switch (lv.nCode) {
    case 2: x = std::trunc(f.X + 640 - w), y = f.YI + hHc + Tc - hh, sx = P ? -w : -(w + I); break;
    case 3: x = f.XI, y = f.YI + hHc + Tc - hh, sx = P ? w : I + w; break;
    case 6: x = f.XI + hWc + Lc - hw, y = std::trunc(f.Y + 480 - h), sy = P ? -h : -(I + h); break;
    case 7: x = f.XI + hWc + Lc - hw, y = f.YI, sy = P ? h : I + h; break;
    // G and H measure how far the centre's centre lies from the two edges this corner can start
    // from. The smaller one picks the edge where the diagonal through the centre begins.
    case 8: {
      const double G = 640 - cx, H = 480 - cy;
      if (G < H) x = std::trunc(f.X + 640 - w), y = std::trunc(f.Y + cy + G - h);
      else x = std::trunc(f.X + cx + H - w), y = std::trunc(f.Y + 480 - h);
      sx = std::trunc(P ? -w * K : -(w + I) * K), sy = std::trunc(P ? -h * K : -(I + h) * K);
      break;
    }
    case 9: {
      const double G = 640 - cx, H = cy;
      if (G < H) x = std::trunc(f.X + 640 - w), y = std::trunc(f.Y + cy - G);
      else x = std::trunc(f.X + cx + H - w), y = f.YI;
      sx = std::trunc(P ? -w * K : -(I + w) * K), sy = std::trunc(P ? h * K : (I + h) * K);
      break;
    }
    case 10: {
      const double G = cx, H = 480 - cy;
      if (G < H) x = f.XI, y = std::trunc(f.Y + cy + G - h);
      else x = std::trunc(f.X + G - H), y = std::trunc(f.Y + 480 - h);
      sx = std::trunc(P ? w * K : (I + w) * K), sy = std::trunc(P ? -h * K : -(I + h) * K);
      break;
    }
    case 11: {
      const double G = cx, H = cy;
      if (G < H) x = f.XI, y = std::trunc(f.Y + cy - G);
      else x = std::trunc(f.X + G - H), y = f.YI;
      sx = std::trunc(P ? w * K : (I + w) * K), sy = std::trunc(P ? h * K : (I + h) * K);
      break;
    }
    default: break;
  }
  double rsx = 0, rsy = 0;
  // A single line needs no steps across the flight. Diagonal steps across it are K·c truncated.
  if (m >= 2) {
    const double cK = std::trunc(static_cast<double>(c) * K), fK = std::trunc(K * fr);
    switch (lv.nCode) {
      case 2: case 3: rsy = static_cast<double>(c), y -= fr; break;
      case 6: case 7: rsx = static_cast<double>(c), x -= fr; break;
      case 8: case 11: rsx = cK, rsy = -cK, x -= fK, y += fK; break;
      case 9: case 10: rsx = cK, rsy = cK, x -= fK, y -= fK; break;
      default: break;
    }
  }
  lv.nRowX = TruncToInt(x);
  lv.nRowY = TruncToInt(y);
  lv.nStepX = TruncToInt(sx);
  lv.nStepY = TruncToInt(sy);
  lv.nRowStepX = TruncToInt(rsx);
  lv.nRowStepY = TruncToInt(rsy);
  AddOffsets(lv);
  // One flight for every object: the base angle plus the offset, or the exact code velocity when
  // there is no offset.
  if (lv.nAngle != 0) SetFlight(lv, static_cast<double>(f.base) + lv.nAngle);
  else SetCodeFlight(lv, f.base);
  // n times m sink calls, accumulated in long long and clamped only for each position.
  long long px = lv.nRowX, py = lv.nRowY;
  for (long long i = 0; i < f.n; ++i) {
    long long rx = px, ry = py;
    for (long long j = 0; j < m; ++j) {
      lv.nX = ClampToInt(rx);
      lv.nY = ClampToInt(ry);
      sink(user, lv);
      rx += lv.nRowStepX;
      ry += lv.nRowStepY;
    }
    px += lv.nStepX;
    py += lv.nStepY;
  }
}

// Every object starts at the firer's centre less half its size, with n flight angles spread evenly
// around the full circle.
void ShotPatternExplosion(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink,
                          void* user) {
  const cFormationFrame f = FrameOf(v, def, lv);
  lv.nX = lv.nRowX = ClampToInt(static_cast<long long>(TruncToInt(f.L + Half(v.Firer.nDrawWidth) + f.X -
                                                          Half(static_cast<long long>(f.w)))) + lv.nOffsetX);
  lv.nY = lv.nRowY = ClampToInt(static_cast<long long>(TruncToInt(f.T + Half(v.Firer.nDrawHeight) + f.Y -
                                                          Half(static_cast<long long>(f.h)))) + lv.nOffsetY);
  // RunShotPattern guarantees n is positive, so the division is defined. For example, n 4 from
  // base 0 gives 0, 90, 180 and 270.
  const double step = 360.0 / static_cast<double>(f.n);
  double angle = static_cast<double>(f.base) + lv.nAngle;
  for (long long i = 0; i < f.n; ++i) {
    SetFlight(lv, angle);
    sink(user, lv);
    angle += step;
  }
}

// A ring of radius R around the centre object. The flight for angle θ, (−cos θ, −sin θ), points
// back toward the ring's centre, so the objects close in.
void ShotPatternSurround(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink,
                         void* user) {
  const cPatternRect* centre = CentreObject(v, def.nFormationTarget);
  if (!centre) return;
  const cFormationFrame f = FrameOf(v, def, lv);
  const double R = static_cast<double>(def.nFormationParam[0]) * 16;
  const long long x0 = TruncToInt(centre->nLeft + Half(centre->nDrawWidth) + f.X - Half(static_cast<long long>(f.w)) +
                             lv.nOffsetX);
  const long long y0 = TruncToInt(centre->nTop + Half(centre->nDrawHeight) + f.Y - Half(static_cast<long long>(f.h)) +
                             lv.nOffsetY);
  lv.nRowX = ClampToInt(x0);
  lv.nRowY = ClampToInt(y0);
  const double step = 360.0 / static_cast<double>(f.n);
  double angle = static_cast<double>(f.base) + lv.nAngle;
  for (long long i = 0; i < f.n; ++i) {
    const double r = angle * std::numbers::pi / 180.0;
    // Adds 0.5 before truncating the offset on the ring. For example, R 64 at angle 0 places the
    // object 64 dots right of x0, and it then flies left.
    lv.nX = ClampToInt(TruncToInt(R * std::cos(r) + 0.5) + x0);
    lv.nY = ClampToInt(TruncToInt(R * std::sin(r) + 0.5) + y0);
    SetFlight(lv, angle);
    sink(user, lv);
    angle += step;
  }
}

}  // namespace

// Indexed by def.nFormation, so the order here is the formations' numbering.
const ShotPatternFunction ShotPatterns[kShotPatternCount] = {
    ShotPatternStraightA, ShotPatternStraightB, ShotPatternSpread,
    ShotPatternLightning, ShotPatternExplosion, ShotPatternSurround,
};

// Choices 0 and 1 give a horizontal code and choices 4 and 5 a vertical one, each swapped by
// facing. Choice 12 follows the input direction, where a value outside 0 to 8 counts as 0. Any
// other choice is taken as the code itself.
int PatternDirectionCode(int choice, int facing, int inputDirection) {
  const bool right = facing == 1;
  switch (choice) {
    case 0: return right ? 3 : 2;
    case 1: return right ? 2 : 3;
    case 4: return right ? 7 : 6;
    case 5: return right ? 6 : 7;
    case 12: return DirectionCode(inputDirection >= 0 && inputDirection <= 8 ? inputDirection : 0, facing);
    default: return choice;
  }
}

// Angle 0 points left, because VelocityAtAngle negates both axes. False for any code outside the
// eight, and then RunShotPattern fires nothing.
bool PatternBaseAngle(int code, int& angle) {
  switch (code) {
    case 2: angle = 0; return true;
    case 3: angle = 180; return true;
    case 6: angle = 90; return true;
    case 7: angle = 270; return true;
    case 8: angle = 45; return true;
    case 9: angle = 315; return true;
    case 10: angle = 135; return true;
    case 11: angle = 225; return true;
    default: return false;
  }
}

// Both axes are negated, so angle 0 flies toward −x and 90 toward −y.
void VelocityAtAngle(double angle, double speed, double& vx, double& vy) {
  const double r = angle * std::numbers::pi / 180.0;
  vx = -std::cos(r) * speed;
  vy = -std::sin(r) * speed;
}

// Without a target the object flies toward the facing side: 180 for facing 1, else 0. Otherwise it
// takes the angle to the target's centre in stage dots. For example, a target straight to the
// right gives atan2 0, then 180.5, which truncates to 180.
double AimAngle(double x, double y, const cFiringView& v, const cEdShot& def, cLaunchValues& lv) {
  if (!v.bHasTarget) return v.nFacing == 1 ? 180 : 0;
  const double XI = std::trunc(v.dScrollX), YI = std::trunc(v.dScrollY);
  const double cx = v.Target.nLeft + Half(v.Target.nDrawWidth);
  const double cy = v.Target.nTop + Half(v.Target.nDrawHeight);
  // With automatic scroll, a target that moves with the view and a shot that does not sync, the
  // angle leads the target. This branch also overwrites lv.dSpeed with the length of the lead
  // vector times the step count.
  const bool autoScrolls = v.Scroll.dSx != 0 || v.Scroll.dSy != 0;
  if (!autoScrolls || def.bScrollSync || !v.bTargetSynced)
    return std::atan2(YI + cy - y, XI + cx - x) * kDegrees + 180 + 0.5;
  // The target moves with the view and the shot does not: aim where they meet.
  const double N = v.dSteps >= 1 ? v.dSteps : 1;
  const double speed = (def.nSpeed + static_cast<double>(def.nSpeedClone) * lv.nClone) * 0.1 / N;
  double vx = 0, vy = 0;
  int direction = 0;
  AimVector(vx, vy, direction, eAimTarget::kSynced, x - XI, y - YI, cx, cy, speed, 0, 1, 0, v.Scroll);
  lv.dSpeed = std::sqrt(vx * vx + vy * vy) * N;
  return std::atan2(vy, vx) * kDegrees + 180;
}

// Places the object beside the firer, turned by the angle, using K-scaled distances to one dot
// past the bottom and right edges. For example, a firer 0 to 31 square with object 16 at angle 0
// gives x = scrollX − 16 and y = scrollY + 8, just left of the firer.
void RotatedAnchor(cLaunchValues& lv, const cFiringView& v, int angle) {
  const cPatternRect& F = v.Firer;
  const double hw = Half(lv.nWidth), hh = Half(lv.nHeight);
  const double r = K * (static_cast<double>(F.nBottom) + hh - F.nTop - Half(F.nDrawHeight) + 1);
  const double t = K * (hw + F.nRight - F.nLeft - Half(F.nDrawWidth) + 1);
  const double th = (static_cast<double>(angle) + 225) * std::numbers::pi / 180.0;
  lv.nRowX = TruncToInt(F.nLeft + Half(F.nDrawWidth) + v.dScrollX + r * std::sin(th) + t * std::cos(th) - hw);
  lv.nRowY = TruncToInt(F.nTop + Half(F.nDrawHeight) + v.dScrollY + t * std::sin(th) - r * std::cos(th) - hh);
}

// Fires nothing for a count of zero or less, a formation out of range, or a code without a base
// angle.
void RunShotPattern(const cFiringView& v, const cEdShot& def, cLaunchValues& lv, PatternSink sink, void* user) {
  int base = 0;
  if (def.nCount <= 0 || def.nFormation < 0 || def.nFormation >= kShotPatternCount) return;
  if (!PatternBaseAngle(lv.nCode, base)) return;
  ShotPatterns[def.nFormation](v, def, lv, sink, user);
}

// Runs nClonesPerShot + 1 passes. After each pass the speed, distance and lifetime grow by their
// clone values, and the angle is recomputed with a fresh random spread. For example, speed 20 and
// clone 5 give 2.0, then 2.5.
void FireShotPasses(const cFiringView& v, const cEdShot& def, PatternSink sink, void* user) {
  if (def.nCount <= 0) return;
  cLaunchValues lv;
  // A size below 1 fires 16-dot objects, as the shot itself is launched at size 1.
  lv.nWidth = lv.nHeight = std::max<int>(def.nSize, 1) * 16;
  lv.nCode = PatternDirectionCode(def.nShotDirection, v.nFacing, v.nInputDirection);
  // Facing 1 with mirroring turns an angle a into 360 − a.
  const bool mirrored = def.bMirrorAngle && v.nFacing == 1;
  auto angleOf = [&](int pass) {
    const int a = def.nAngleOffset + def.nAngleOffsetClone * pass;
    int angle = mirrored ? 360 - a : a;
    if (def.nSpreadAngle != 0) angle += RandRange(-def.nSpreadAngle, def.nSpreadAngle);
    return angle;
  };
  lv.nAngle = angleOf(0);
  lv.dSpeed = def.nSpeed * 0.1;
  lv.nDistance = def.nRange;
  lv.nLifetime = def.nLifetime;
  for (int i = 0; i <= def.nClonesPerShot; ++i) {
    lv.nClone = static_cast<int16_t>(i);
    lv.nOffsetX = TruncToInt(def.LaunchOffsetX(i, v.nFacing));
    lv.nOffsetY = TruncToInt(def.LaunchOffsetY(i, v.nFacing));
    RunShotPattern(v, def, lv, sink, user);
    lv.dSpeed += def.nSpeedClone * 0.1;
    lv.nAngle = angleOf(i + 1);
    lv.nDistance += def.nRangeClone;
    lv.nLifetime += def.nLifetimeClone;
  }
}

// One pass at speed 1 and the given size, with clone 0's offsets. The other launch values keep
// their defaults.
void FireSummonPass(const cFiringView& v, const cEdShot& def, int width, int height, PatternSink sink, void* user) {
  cLaunchValues lv;
  lv.dSpeed = 1.0;
  lv.nWidth = width;
  lv.nHeight = height;
  lv.nCode = PatternDirectionCode(def.nShotDirection, v.nFacing, v.nInputDirection);
  lv.nOffsetX = TruncToInt(def.LaunchOffsetX(0, v.nFacing));
  lv.nOffsetY = TruncToInt(def.LaunchOffsetY(0, v.nFacing));
  RunShotPattern(v, def, lv, sink, user);
}
