#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/raster.h"

// Surfaces and quads for the tests of the display device's pixel code.

// An empty surface in system memory, as the Direct3D device makes its textures
// unless the DirectDraw one is asked for.
inline std::shared_ptr<plat::cSurface> NewSurface(int w, int h, plat::PixelFormat f,
                                                  plat::SurfaceApi api = plat::SurfaceApi::kDirect3D) {
  std::shared_ptr<plat::cSurface> s;
  EXPECT_EQ(plat::cSurface::Make(w, h, f, plat::MemoryPool::kSystem, api, nullptr, false, &s), plat::kOk);
  return s;
}

// The stored values of a surface, row by row.
inline std::vector<uint32_t> SurfacePixels(const plat::cSurface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) out.push_back(s.GetPixel(x, y));
  return out;
}

// A textured quad of w x h pixels at (x, y): top-left, bottom-left, top-right,
// bottom-right, pixel edges at -0.5.
inline std::vector<plat::Vertex> TexturedQuad(int x, int y, int w, int h, float u0, float v0, float u1, float v1,
                                              uint32_t diffuse = 0xFFFFFFFF) {
  float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  return {{l, t, 0, 1, diffuse, u0, v0}, {l, b, 0, 1, diffuse, u0, v1}, {r, t, 0, 1, diffuse, u1, v0},
          {r, b, 0, 1, diffuse, u1, v1}};
}
