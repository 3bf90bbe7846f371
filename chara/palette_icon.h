#pragma once

struct DDSURFACEDATA;

// The 16 x 16 icon of a palette graphic (kind, graphic, frame) at (x, y).
void DrawPaletteIcon(DDSURFACEDATA* target, int x, int y, int kind, int graphic, int frame);
