#pragma once
#include "draw/dd_types.h"

// A background layer's picture tiled over the screen from source column sx0
// and row sy0 onward (the first tile cut there, the rest whole), one batch of
// blits; key 1 skips the transparent colour.
void DrawLayerTiles(DDSURFACEDATA* target, DDSURFACEDATA* picture, int sx0, int sy0, int key);
