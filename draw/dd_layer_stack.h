#pragma once
#include "draw/dd_types.h"

// Background layers drawn as one stack: the same pixels as each layer's tiles
// drawn in turn (DrawLayerTiles), with every pixel copied once, from the nearest
// layer that draws it.

// One layer: its picture tiled from source column sx0 and row sy0 at the
// target's top left; nKey 1 skips the transparent colour.
struct DDLAYERTILES {
  DDSURFACEDATA* lpPicture;
  int sx0, sy0;
  int nKey;
};

// Draws lpLayers[0..n) (the first at the back) over the screen part of
// lpTarget. False, with nothing drawn, when a layer, the target or the state of
// the drawing layer is not one this draws as the tiles would: the caller then
// draws the tiles itself.
bool DDDrawLayerStack(DDSURFACEDATA* lpTarget, const DDLAYERTILES* lpLayers, int n);
