#pragma once
#include <cstdint>

#include "platform/display/surface.h"

// The same drawing work done through pixman, for the comparison benchmark only:
// the game's pixels come from the display device's own loops (pixman rounds the
// per-pixel blend twice, once when the source is premultiplied and once in the
// blend, where the device rounds once). Surfaces are wrapped, not copied.
namespace plat::pixman_compare {

enum class Op { kOver, kSrc };

// A pixman image over a surface's own pixels (16 and 32 bits), or a solid
// alpha mask; made once and used for every draw, as a program would.
class cImage {
 public:
  explicit cImage(cSurface& surface);
  explicit cImage(uint32_t alpha);
  ~cImage();
  cImage(const cImage&) = delete;
  cImage& operator=(const cImage&) = delete;
  void* Handle() const { return m_image; }

 private:
  void* m_image;
};

// Composites src (sx, sy, w, h) to dst at (dx, dy) through an optional mask.
void Composite(const cImage& dst, const cImage& src, Op op, int sx, int sy, int dx, int dy, int w, int h,
               const cImage* mask = nullptr);

// Draws src (of srcW x srcH) turned by degrees about its centre, centred on dst
// (of dstW x dstH), point-sampled.
void Rotate(const cImage& dst, int dstW, int dstH, const cImage& src, int srcW, int srcH, double degrees);

}  // namespace plat::pixman_compare
