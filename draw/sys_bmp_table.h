#pragma once
#include "draw/dd_types.h"

// The 71 system surfaces: SysBmpInfo describes them, Off_Sys holds them.

// Entries that several parts of the game draw from.
constexpr int kSysCharaSheets = 8;      // "bmp\Character1.bmp" to "Character8.bmp"
constexpr int kSysMarkSheet = 43;       // "bmp\Mark.bmp", the copy drawn directly
constexpr int kSysAccessorySheet = 49;  // "bmp\Accessory.bmp": cursors, icons, the lives figure
constexpr int kSysFirstLayer = 55;      // the stage's background layers, one entry per slot
// The side of a block, character or item cell on its sheet, in dots.
constexpr int kSheetCell = 32;

// (Re)creates the listed entries of the surface array from SysBmpInfo: from
// their files, or empty for "E". A failure that is not optional shows its box and
// returns false; an optional picture that cannot be loaded leaves the record
// empty, without a size (DDEmptySurface).
bool DDLoadSurfaceTable(DDSURFACEDATA* lpSurfaces, const int* lpIndexes, int nCount);
// All 71 entries, in order (what start-up loads).
bool DDLoadAllSystemSurfaces();
// Direct3D: the copies that only stand for another entry.
void LinkSurfaceAliases();
// Builds SysBmpInfo (done once before the program starts; tests call it again to
// restore the names the stage scene rewrites).
void BuildSysBmpInfo();
