#pragma once
#include "app/base/vector.h"

class cSaveSlotInfo;
struct DDSURFACEDATA;

// A new story: the save data of a new game, the map cursor on the world map's
// start cell, the first play-through and the story's lives.
void StartNewStory();

// Fills each summary from its slot file: used when the file exists, with the save
// time it holds (a file that exists but cannot be read shows as used, with the
// time where the file still holds it; its read error goes to the report log once,
// not again while the slot gives the same error).
void ScanSaveSlots(cVector<cSaveSlotInfo>& slots);

// Where the title and the world-map menu show the slot list, and its rows at most.
constexpr int kSlotListX = 152;
constexpr int kSlotListY = 160;
constexpr int kSlotListRows = 10;

// The slot list: a window of font 1 at (x, y), 320 wide and 16 dots a row, each
// row with the slot number and its date, separator lines between the rows.
void DrawSaveSlots(DDSURFACEDATA* surface, int x, int y, const cVector<cSaveSlotInfo>& slots, int first, int rows);
