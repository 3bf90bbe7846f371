#pragma once
#include "draw/dd_types.h"

// The sight surfaces of the stage: the mask laid over the screen around player 1
// (transparent where the player sees), built by the stage's set-up and whenever
// player 1's sight changes. The mask's circle is filled in place, so the shape
// surface stays empty (building releases it).
extern DDSURFACEDATA SightMask;
extern DDSURFACEDATA SightShape;

// The sight radius in dots that the surfaces are built for and the drawing cuts
// by, for a sight mode: below 0 is 0. A window centred on the player (modes 1 and
// 3), or a square that looks ahead (mode 4), already opens the whole screen at
// 800 dots, the screen's diagonal, so the radius stops there and the mask stays a
// few megabytes. A circle that looks ahead (mode 2) has its centre r dots ahead,
// and every r draws its edge beside the player differently: it stops only at the
// largest sight a character's byte holds.
constexpr int kMaxSightRadius = 800;
constexpr int kMaxLookAheadRadius = 127 * 16;
int SightRadius(int sightDots, int sightMode);

// Releases both sight surfaces.
void ReleaseSightSurfaces();
