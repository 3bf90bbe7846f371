#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/draw_fixture.h"

// Small surfaces for the pixel-effect tests, written and read as stored pixel
// values.

// An empty surface: DirectDraw system memory, Direct3D a dynamic texture in
// system memory unless asked otherwise.
inline bool MakeSurface(DDSURFACEDATA* sd, int w, int h, int key = 0, int ddMem = DDMEMKIND_SYSTEM,
                        int dtType = DTMEMORYTYPE_SYSTEM) {
  return DDCreateSurface(sd, w, h, key, ddMem, dtType, 0, 0);
}

inline void Put(DDSURFACEDATA* sd, int x, int y, uint32_t v) { StorageOf(sd)->SetPixel(x, y, v); }
inline uint32_t Get(DDSURFACEDATA* sd, int x, int y) { return StorageOf(sd)->GetPixel(x, y); }
inline void FillAll(DDSURFACEDATA* sd, uint32_t v) { StorageOf(sd)->FillAll(v); }

// Stored values of a rectangle, row by row.
inline std::vector<uint32_t> Block(DDSURFACEDATA* sd, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(Get(sd, x + i, y + j));
  return out;
}

// Pixel values of the formats.
inline uint32_t Rgb32(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
inline uint32_t Argb32(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | Rgb32(r, g, b); }
inline uint32_t A1R5G5B5(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 15 | r << 10 | g << 5 | b; }
inline uint32_t R5G6B5(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }

// Source pixels that tell where they came from (blue 200): column c, row r.
inline uint32_t SourcePixel(int c, int r) { return Rgb32(40 + c, 40 + r, 200); }

// Where each source pixel landed in the back buffer's (x0, y0, w, h) window,
// relative to the window: source (c, r) -> (x, y).
inline std::map<std::pair<int, int>, std::pair<int, int>> LandedSource(int x0, int y0, int w, int h) {
  std::map<std::pair<int, int>, std::pair<int, int>> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = Get(&BackBuffer, x0 + x, y0 + y) & 0xFFFFFF;
      if ((v & 0xFF) == 200) out[{int((v >> 16) - 40), int(((v >> 8) & 0xFF) - 40)}] = {x, y};
    }
  return out;
}
