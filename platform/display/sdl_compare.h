#pragma once
#include <cstdint>

#include "platform/display/surface.h"

// The same drawing work done through SDL2's surface blits, the second yardstick
// of the comparison benchmark (not part of the game): SDL rounds its blends in
// its own way, and keyed sources take its run-length colour key.
namespace plat::sdl_compare {

// An SDL surface over a surface's own pixels (16 and 32 bits), or holding a
// copy of one cell of it (SDL encodes its runs per surface, so a program keeps
// one surface per sprite); made once.
class cImage {
 public:
  explicit cImage(cSurface& surface);
  cImage(const cSurface& sheet, const Rect& cell);
  ~cImage();
  cImage(const cImage&) = delete;
  cImage& operator=(const cImage&) = delete;
  void* Handle() const { return m_surface; }

  // How the image is drawn as a source: copied as it is, blended by its own
  // alpha times alphaMod (alphaMod alone for a format without alpha), or copied
  // without the pixels of the key (run-length encoded at the first blit).
  void Copy();
  void Blend(uint8_t alphaMod);
  void Keyed(uint32_t key);

 private:
  void* m_surface;
};

// Draws src (sx, sy, w, h) at (dx, dy) on dst, clipped by SDL.
void Blit(const cImage& src, int sx, int sy, int w, int h, const cImage& dst, int dx, int dy);

// SDL's software renderer over dst drawing src turned about its centre, centred
// on dst, point-sampled.
class cRotator {
 public:
  cRotator(const cImage& dst, const cImage& src);
  ~cRotator();
  cRotator(const cRotator&) = delete;
  cRotator& operator=(const cRotator&) = delete;
  bool Ok() const { return m_texture != nullptr; }
  void Draw(double degrees);

 private:
  void* m_renderer = nullptr;
  void* m_texture = nullptr;
  int m_dstW = 0, m_dstH = 0, m_srcW = 0, m_srcH = 0;
};

}  // namespace plat::sdl_compare
