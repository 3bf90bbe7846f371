#pragma once
#include <cstdint>

#include "draw/dd_types.h"

// Plain, pixel-by-pixel forms of the pixel effects that have faster paths in the
// drawing layer, worked out from the rules with nothing of the layer's own set-up
// (factors, bounds, clipping): the fast paths must give exactly these pixels.

// The lens: every target pixel on its own, one square root and two divisions for
// each point of the lens.
bool LensReference(DDSURFACEDATA* lpDstSD, int cx, int cy, int nRadius, int nDepth, DDSURFACEDATA* lpSrcSD, int scx,
                   int scy, int nKey, int bClear);

// The mosaic: every sample and every written pixel checked against its surface.
bool MosaicReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nBlock, DDSURFACEDATA* lpSrcSD,
                     int sx, int sy, int nKey);

// The rotated blit's pixel path: its own fixed-point factors and box, every box
// position mapped back into the picture on its own (no quad: the surfaces of the
// tests are in system memory).
bool RotateReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int px, int py, int nAngle,
                     DDSURFACEDATA* lpSrcSD, int sx, int sy, int nKey);

// The DirectDraw half blend: every pixel's channels divided out one by one.
bool HalfBlendReference(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int sx,
                        int sy, int nKey, const uint8_t* lpBlendTable);
