/*
 * Wraps the game's surfaces as SDL2 surfaces so that the same blits and rotations can be run
 * through SDL for comparison. A cImage either borrows a surface's pixel memory or copies one
 * rectangular cell of a sheet into an SDL surface of its own. Copy, Blend and Keyed set how an
 * image acts as a blit source before Blit hands two images to SDL_BlitSurface. A cRotator makes a
 * software renderer over the destination image and a texture from the source once; Draw then
 * renders the rotated texture into the destination's pixels.
 */
#include "platform/display/sdl_compare.h"

#include <SDL.h>

#include <cstring>

namespace plat::sdl_compare {
namespace {

// Any format not listed maps to ARGB8888; SDL_PIXELFORMAT_RGB888 is SDL2's 32-bit layout with an
// unused top byte.
uint32_t FormatOf(PixelFormat f) {
  switch (f) {
    case PixelFormat::kR5G6B5: return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::kA1R5G5B5: return SDL_PIXELFORMAT_ARGB1555;
    case PixelFormat::kX8R8G8B8: return SDL_PIXELFORMAT_RGB888;
    default: return SDL_PIXELFORMAT_ARGB8888;
  }
}

SDL_Surface* Of(const cImage& i) { return static_cast<SDL_Surface*>(i.Handle()); }

}  // namespace

// The SDL surface points into the cSurface's own pixels, so the cSurface must outlive this image.
// Calling Bits() drops the source's run-length form. If creation fails, the handle is null.
cImage::cImage(cSurface& s)
    : m_surface(SDL_CreateRGBSurfaceWithFormatFrom(s.Bits(), s.Width(), s.Height(), s.BytesPerPixel() * 8, s.Pitch(),
                                                   FormatOf(s.Format()))) {}

// Copies one cell row by row: width times bytes per pixel from each sheet row, starting at
// cell.left, written at SDL's own pitch. For example, a 32x16 cell of a 2-byte sheet copies 64
// bytes for each of 16 rows. The cell must lie within the sheet.
cImage::cImage(const cSurface& sheet, const Rect& cell)
    : m_surface(SDL_CreateRGBSurfaceWithFormat(0, cell.Width(), cell.Height(), sheet.BytesPerPixel() * 8,
                                               FormatOf(sheet.Format()))) {
  SDL_Surface* s = Of(*this);
  if (!s) return;
  const size_t bytes = static_cast<size_t>(cell.Width()) * sheet.BytesPerPixel();
  for (int y = 0; y < cell.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                sheet.Row(cell.top + y) + cell.left * sheet.BytesPerPixel(), bytes);
}

// SDL_FreeSurface accepts null, so an image whose construction failed is released the same way.
cImage::~cImage() { SDL_FreeSurface(Of(*this)); }

// Each mode clears the settings the other modes make, so the last call decides how the next blit
// draws.
void cImage::Copy() {
  SDL_SetColorKey(Of(*this), SDL_FALSE, 0);
  SDL_SetSurfaceBlendMode(Of(*this), SDL_BLENDMODE_NONE);
}

void cImage::Blend(uint8_t alphaMod) {
  SDL_SetColorKey(Of(*this), SDL_FALSE, 0);
  SDL_SetSurfaceBlendMode(Of(*this), SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(Of(*this), alphaMod);
}

void cImage::Keyed(uint32_t key) {
  SDL_SetSurfaceBlendMode(Of(*this), SDL_BLENDMODE_NONE);
  SDL_SetColorKey(Of(*this), SDL_TRUE, key);
  // SDL encodes the keyed runs at the next blit, so later blits skip transparent runs.
  SDL_SetSurfaceRLE(Of(*this), 1);
}

void Blit(const cImage& src, int sx, int sy, int w, int h, const cImage& dst, int dx, int dy) {
  SDL_Rect from{sx, sy, w, h}, to{dx, dy, w, h};
  // SDL clips both rectangles; the result code is dropped.
  SDL_BlitSurface(Of(src), &from, Of(dst), &to);
}

// If the renderer or the texture cannot be made, m_texture stays null and Ok() is false; the
// destructor releases whatever was made.
cRotator::cRotator(const cImage& dst, const cImage& src) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(Of(dst));
  if (!renderer) return;
  m_renderer = renderer;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, Of(src));
  if (!texture) return;
  // Nearest-pixel sampling, with the rotated source alpha-blended over what dst already holds.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  m_texture = texture;
  m_dstW = Of(dst)->w, m_dstH = Of(dst)->h, m_srcW = Of(src)->w, m_srcH = Of(src)->h;
}

cRotator::~cRotator() {
  // The texture is destroyed before the renderer it was made from.
  if (m_texture) SDL_DestroyTexture(static_cast<SDL_Texture*>(m_texture));
  if (m_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(m_renderer));
}

void cRotator::Draw(double degrees) {
  // Centres the unscaled source rectangle on the destination. For example, a 64x32 source on a
  // 640x480 target is placed at (288, 224). The null centre argument turns it about the
  // rectangle's own centre.
  const SDL_Rect to{(m_dstW - m_srcW) / 2, (m_dstH - m_srcH) / 2, m_srcW, m_srcH};
  SDL_RenderCopyEx(static_cast<SDL_Renderer*>(m_renderer), static_cast<SDL_Texture*>(m_texture), nullptr, &to,
                   degrees, nullptr, SDL_FLIP_NONE);
  // Flushing makes the software renderer's pending draw reach dst's pixels before Draw returns.
  SDL_RenderFlush(static_cast<SDL_Renderer*>(m_renderer));
}

}  // namespace plat::sdl_compare
