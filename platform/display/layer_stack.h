#pragma once
#include <cstdint>

#include "platform/display/key_runs.h"
#include "platform/display/surface.h"

// A stack of background layers, each a picture tiled over the screen from its
// own scroll position, drawn as their tiles drawn in turn (back to front) would
// leave the target, but each pixel written once: a row is filled from the
// front layer backwards, and a pixel that a nearer layer has drawn is never
// copied from the ones behind it. The layers of a stage cover the screen many
// times over; this reads each pixel's picture once.
namespace plat {

struct StackLayer {
  enum class Draws : uint8_t {
    kRuns,           // the pixels of the picture's run-length form
    kAll,            // every pixel as it is (an unkeyed copy)
    kRunsOverClear,  // the form's runs, and clearValue between them (an unkeyed quad of a keyed texture)
  };
  const cSurface* picture;
  int width, height;  // the picture's part of its surface
  int sx0, sy0;       // the picture's column and row at the target's top left (0 <= sx0 < width, ...)
  Draws draws;
  uint32_t clearValue;  // kRunsOverClear: a stored value of the target's format
};

// Draws layers[0..n) (layers[0] at the back) into columns [0, w) and rows
// [0, h) of target; pixels that no layer draws are left as they are. Pictures
// of the target's format are copied as they are; A8R8G8B8 and A1R5G5B5 textures
// onto 32- and 16-bit targets store their texels of full alpha as the quads do
// (kRuns and kRunsOverClear only). False, with nothing drawn, when a layer
// cannot be drawn so (its form missing or of another kind, formats, sizes, the
// target itself as a picture).
bool DrawLayerStack(cSurface& target, int w, int h, const StackLayer* layers, int n);

}  // namespace plat
