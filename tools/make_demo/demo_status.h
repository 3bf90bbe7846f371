#pragma once
// What the status bar, the time display and a stage's banners read from the
// system pictures, drawn for the demo.
#include "tools/make_demo/demo_art.h"

namespace demo {

// The accessory sheet is this tall: the gauge rows end below the characters'
// change rows at y 192 (a taller sheet would be read as one with packed rows).
constexpr int kAccessoryHeight = 208;

// Into the accessory sheet: the five status icons (score, stage score, HP, SP,
// lives) as 16x16 cells at (16 i, 32), and the HP and SP gauges at x 0 and 64:
// the background at y 128, the bar at 144, the bar in its warning colour at 160,
// and the lost and the gained part of a character's gauge at 176 and 192.
void DrawStatusCells(cCanvas& accessory);
// The 16x16 lives icon (the player's head), also the world map's at (0, 48).
void DrawLivesIcon(cCanvas& c, int x, int y);

// "bmp\Word.bmp": the stage, start, replay, clear and game-over words and two
// strips of 32x32 digits, the stage number's at y 128 and the time's at y 160.
bool WriteWordSheet();
// "bmp\StatusWindow.bmp": the status bar's 640x20 panel.
bool WriteStatusBarPicture();

}  // namespace demo
