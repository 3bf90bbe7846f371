/*
 * Wraps surfaces and solid alpha fills as pixman images and draws with pixman: plain composites
 * with the over or source operator, and rotations about the centres. A cImage owns one pixman
 * reference, which is released in its destructor.
 */
#include "platform/display/pixman_compare.h"

#include <pixman.h>

#include <cmath>

namespace plat::pixman_compare {
namespace {

pixman_format_code_t CodeOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::kR5G6B5: return PIXMAN_r5g6b5;
    case PixelFormat::kA1R5G5B5: return PIXMAN_a1r5g5b5;
    case PixelFormat::kX8R8G8B8: return PIXMAN_x8r8g8b8;
    // Any other format is treated as A8R8G8B8.
    default: return PIXMAN_a8r8g8b8;
  }
}

pixman_image_t* Of(const cImage& i) { return static_cast<pixman_image_t*>(i.Handle()); }

}  // namespace

cImage::cImage(cSurface& s)
    : m_image(pixman_image_create_bits(CodeOf(s.Format()), s.Width(), s.Height(),
                                       reinterpret_cast<uint32_t*>(s.Bits()), s.Pitch())) {}

cImage::cImage(uint32_t alpha) {
  // An alpha of 0..255 times 257 spans pixman's 16-bit range: 255 becomes 65535. The colour is
  // black.
  const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
  m_image = pixman_image_create_solid_fill(&colour);
}

cImage::~cImage() { pixman_image_unref(static_cast<pixman_image_t*>(m_image)); }

void Composite(const cImage& dst, const cImage& src, Op op, int sx, int sy, int dx, int dy, int w, int h,
               const cImage* mask) {
  // Any op other than kOver composites as source; the mask, when given, is read from its origin.
  pixman_image_composite32(op == Op::kOver ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, Of(src), mask ? Of(*mask) : nullptr,
                           Of(dst), sx, sy, 0, 0, dx, dy, w, h);
}

void Rotate(const cImage& dst, int dstW, int dstH, const cImage& src, int srcW, int srcH, double degrees) {
  // Destination pixel -> source pixel: move the target's centre to the origin,
  // turn back, move to the picture's centre.
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(rad), sn = std::sin(rad);
  const double cx = dstW / 2.0, cy = dstH / 2.0, px = srcW / 2.0, py = srcH / 2.0;
  pixman_f_transform_t f;
  // The matrix maps target pixels to picture pixels. At 90 degrees with a 100 x 50 target and a 50
  // x 100 picture, the target centre (50, 25) lands on the picture centre (25, 50).
  f.m[0][0] = c, f.m[0][1] = sn, f.m[0][2] = px - c * cx - sn * cy;
  f.m[1][0] = -sn, f.m[1][1] = c, f.m[1][2] = py + sn * cx - c * cy;
  f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  // The transform, filter and repeat mode stay set on src after the call.
  pixman_image_set_transform(Of(src), &t);
  pixman_image_set_filter(Of(src), PIXMAN_FILTER_NEAREST, nullptr, 0);
  // With no repeat, target pixels that map outside the picture read as transparent, so the over
  // operator leaves them unchanged.
  pixman_image_set_repeat(Of(src), PIXMAN_REPEAT_NONE);
  pixman_image_composite32(PIXMAN_OP_OVER, Of(src), nullptr, Of(dst), 0, 0, 0, 0, 0, 0, dstW, dstH);
}

}  // namespace plat::pixman_compare
