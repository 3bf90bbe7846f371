/*
 * Implements the software display device's surfaces: sized pixel storage with lock, loss,
 * colour-key and flip-chain state, the blits between surfaces, and the conversion of a shown
 * surface to XRGB8888. Every surface adds itself to a process-wide set. A surface with an owner
 * also adjusts the owner's live, reset-blocking and video-byte counters in its constructor and
 * undoes the same change in its destructor. Blt checks loss, locks, rectangles and formats, then
 * picks a run-length copy, a plain row copy, a keyed row copy or a nearest-pixel stretch. A
 * primary surface presents after each blit and flip through ToXrgb and SubmitFrame. Writes through
 * Row, Bits and Lock, as well as loss, flips and key changes, drop the cached run-length form.
 */
#include "platform/display/surface.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <mutex>
#include <unordered_set>

#include "platform/display/cpu_features.h"
#include "platform/present_slot.h"

namespace plat {
namespace {

// Surfaces held by globals are destroyed at exit: the registry outlives them.
std::mutex& LiveSurfacesMutex() {
  // Function-local statics are created on first use, so a surface built during static
  // initialisation still finds them.
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::unordered_set<cSurface*>& LiveSurfaces() {
  static auto* set = new std::unordered_set<cSurface*>;
  return *set;
}

// Empty or inverted rectangles fail. right and bottom are exclusive, so a rectangle may end
// exactly at the surface's edge.
bool Inside(const Rect& r, const cSurface& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= s.Width() &&
         r.bottom <= s.Height();
}

// A row copied without the pixels equal to the key: chunk by chunk without
// branches (the compiler turns the fixed-size chunks into vector code).
template <int kBytes>
void CopyKeyedRow(uint8_t* dst, const uint8_t* src, int count, uint32_t key) {
  using Pixel = std::conditional_t<kBytes == 1, uint8_t, std::conditional_t<kBytes == 2, uint16_t, uint32_t>>;
  // 16 pixels per chunk, which is 16, 32 or 64 bytes for 1-, 2- or 4-byte pixels.
  constexpr int kChunk = 16;
  // Narrowed to the pixel type so that each chunk compares whole stored pixels.
  const Pixel k = static_cast<Pixel>(key);
  int i = 0;
  for (; i + kChunk <= count; i += kChunk) {
    Pixel in[kChunk], out[kChunk];
    std::memcpy(in, src + i * kBytes, sizeof in);
    unsigned keyed = 0;
    // The keyed pixels are counted rather than branched on one by one, and the count picks one of
    // three cases; for example, 3 keyed pixels out of 16 take the merge path below.
    for (int j = 0; j < kChunk; ++j) keyed += in[j] == k ? 1u : 0u;
    // A chunk all transparent leaves the target alone; one without a transparent
    // pixel is copied without reading the target.
    if (keyed == kChunk) continue;
    if (keyed == 0) {
      std::memcpy(dst + i * kBytes, in, sizeof in);
      continue;
    }
    // For a mixed chunk the target is read once, keyed lanes keep the target's pixels, and all 16
    // pixels are written back in one store.
    std::memcpy(out, dst + i * kBytes, sizeof out);
    for (int j = 0; j < kChunk; ++j) out[j] = in[j] == k ? out[j] : in[j];
    std::memcpy(dst + i * kBytes, out, sizeof out);
  }
  // At most 15 pixels are left over here; each one is tested on its own.
  for (; i < count; ++i) {
    uint32_t v = ReadPixel(src + i * kBytes, kBytes);
    if (v != key) WritePixel(dst + i * kBytes, kBytes, v);
  }
}

// Stored pixels as XRGB8888: one value or a vector of them (of 32-bit lanes),
// changed in place (a vector passed by value would change with the processor's features).
template <PixelFormat F, class T>
[[gnu::always_inline]] inline void StoredToXrgb(T& v) {
  // The 32-bit formats only drop the top byte.
  if constexpr (F == PixelFormat::kX8R8G8B8 || F == PixelFormat::kA8R8G8B8) {
    v &= 0x00FFFFFFu;
  } else {
    // Channels widened by repeating their high bits: (c << 3) | (c >> 2) of 5 bits, (c << 2) | (c >> 4) of 6.
    const T r = F == PixelFormat::kR5G6B5 ? (v >> 11) & 31 : (v >> 10) & 31;
    const T g = F == PixelFormat::kR5G6B5 ? (v >> 5) & 63 : (v >> 5) & 31;
    const T b = v & 31;
    // Full channels map to 255 and zero maps to 0. For example, 6-bit green 63 gives 252 | 3 =
    // 255, and 5-bit 16 gives 128 | 4 = 132.
    const T g8 = F == PixelFormat::kR5G6B5 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
    // For example, R5G6B5 0xF800 (red only) becomes 0xFF0000.
    v = ((r << 3) | (r >> 2)) << 16 | g8 << 8 | (b << 3) | (b >> 2);
  }
}

// Four and eight 16-bit pixels, and the same widened to 32 bits.
typedef uint16_t Narrow4 __attribute__((vector_size(8)));
typedef uint16_t Narrow8 __attribute__((vector_size(16)));
typedef uint32_t Wide4 __attribute__((vector_size(16)));
// Wide8 is 32 bytes, the width of an AVX2 register; the 16-byte types match SSE registers.
typedef uint32_t Wide8 __attribute__((vector_size(32)));

// The rows of a picture as XRGB8888, kVec bytes of the frame at a time.
template <PixelFormat F, int kVec>
[[gnu::always_inline]] inline void RowsToXrgb(const uint8_t* bits, size_t pitch, int width, int height,
                                              uint32_t* out) {
  constexpr bool k32 = F == PixelFormat::kX8R8G8B8 || F == PixelFormat::kA8R8G8B8;
  // kVec 16 gives 4 lanes and kVec 32 gives 8. The 16-bit formats read half as many bytes and
  // widen them to 32-bit lanes.
  constexpr int kLanes = kVec / 4;
  // out advances by width, so the output is packed without padding, while input rows step by
  // pitch.
  for (int y = 0; y < height; ++y, out += width) {
    const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) {
      std::conditional_t<kLanes == 8, Wide8, Wide4> v;
      if constexpr (k32) {
        // memcpy places no alignment or aliasing requirement on the row.
        std::memcpy(&v, row + 4 * x, sizeof v);
      } else if constexpr (kLanes == 8) {
        Narrow8 n;
        std::memcpy(&n, row + 2 * x, sizeof n);
        // Each 16-bit lane is widened to 32 bits with zero fill, so the shifts in StoredToXrgb see
        // no stray high bits.
        v = __builtin_convertvector(n, Wide8);
      } else {
        Narrow4 n;
        std::memcpy(&n, row + 2 * x, sizeof n);
        v = __builtin_convertvector(n, Wide4);
      }
      StoredToXrgb<F>(v);
      std::memcpy(out + x, &v, sizeof v);
    }
    // The last width % kLanes pixels take the scalar path; for example, width 1001 with 8 lanes
    // leaves one pixel.
    for (; x < width; ++x) {
      uint32_t v = k32 ? Load32(row + 4 * x) : Load16(row + 2 * x);
      StoredToXrgb<F>(v);
      out[x] = v;
    }
  }
}

// Returns false for any format it does not convert directly, kP8 among them, so that ToXrgb can
// fall back.
template <int kVec>
[[gnu::always_inline]] inline bool FrameToXrgb(PixelFormat f, const uint8_t* bits, size_t pitch, int width,
                                               int height, uint32_t* out) {
  switch (f) {
    case PixelFormat::kR5G6B5: RowsToXrgb<PixelFormat::kR5G6B5, kVec>(bits, pitch, width, height, out); return true;
    case PixelFormat::kA1R5G5B5: RowsToXrgb<PixelFormat::kA1R5G5B5, kVec>(bits, pitch, width, height, out); return true;
    case PixelFormat::kX8R8G8B8: RowsToXrgb<PixelFormat::kX8R8G8B8, kVec>(bits, pitch, width, height, out); return true;
    case PixelFormat::kA8R8G8B8: RowsToXrgb<PixelFormat::kA8R8G8B8, kVec>(bits, pitch, width, height, out); return true;
    default: return false;
  }
}

// Wider vectors where the processor has them: the present converts every pixel of every frame.
[[gnu::target("avx2")]] bool FrameToXrgbAvx2(PixelFormat f, const uint8_t* bits, size_t pitch, int width, int height,
                                             uint32_t* out) {
  // The target attribute lets only this function use AVX2 instructions; ToXrgb calls it only when
  // HasAvx2() reports support.
  return FrameToXrgb<32>(f, bits, pitch, width, height, out);
}

}  // namespace

// out is reset first, so every failure leaves it null. Sizes outside 1..16384 and formats with no
// byte size fail. A non-system surface with an owner checks the injected fault first and then the
// remaining budget. For example, with a budget of 1,000,000 and 900,000 used, a 320x240 2-byte
// surface (153,600 bytes) is refused. Only such surfaces record video bytes.
HResult cSurface::Make(int width, int height, PixelFormat format, MemoryPool pool, SurfaceApi api,
                       const std::shared_ptr<DeviceObjects>& owner, bool countsForReset,
                       std::shared_ptr<cSurface>* out) {
  out->reset();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || plat::BytesPerPixel(format) == 0)
    return kErrInvalidCall;
  // Computed in int64_t, so width * height * bytes cannot overflow int.
  int64_t bytes = int64_t(width) * height * plat::BytesPerPixel(format);
  int64_t video = 0;
  if (pool != MemoryPool::kSystem && owner) {
    if (DisplayControl().ShouldFail(DisplayOp::kVideoMemory)) return kErrOutOfVideoMemory;
    if (owner->videoBytes.load() + bytes > owner->videoBudget) return kErrOutOfVideoMemory;
    video = bytes;
  }
  *out = std::make_shared<cSurface>(width, height, format, pool, api, owner, video, countsForReset);
  return kOk;
}

// The pitch rounds each row up to a multiple of 4 bytes: a 3-pixel row of 2-byte pixels is 6 bytes
// and gets pitch 8. The store holds pitch times height bytes.
cSurface::cSurface(int width, int height, PixelFormat format, MemoryPool pool, SurfaceApi api,
                   std::shared_ptr<DeviceObjects> owner, int64_t videoBytes, bool countsForReset)
    : m_width(width),
      m_height(height),
      m_format(format),
      m_bytesPerPixel(plat::BytesPerPixel(format)),
      m_pitch(((width * plat::BytesPerPixel(format)) + 3) & ~3),
      m_pool(pool),
      m_api(api),
      m_pixels(static_cast<size_t>(m_pitch) * height),
      m_owner(std::move(owner)),
      m_videoBytes(videoBytes),
      m_countsForReset(countsForReset) {
  // The counters rise here and fall in the destructor by the same amounts, so the owner's totals
  // follow the surfaces that are alive.
  if (m_owner) {
    m_owner->live.fetch_add(1);
    if (m_countsForReset) m_owner->defaultPool.fetch_add(1);
    m_owner->videoBytes.fetch_add(m_videoBytes);
  }
  // Inserted after the fields are set, under the lock that ForEachSurface also holds.
  std::lock_guard<std::mutex> lock(LiveSurfacesMutex());
  LiveSurfaces().insert(this);
}

cSurface::~cSurface() {
  if (m_owner) {
    m_owner->live.fetch_sub(1);
    if (m_countsForReset) m_owner->defaultPool.fetch_sub(1);
    m_owner->videoBytes.fetch_sub(m_videoBytes);
  }
  // Removed under the lock, so ForEachSurface cannot reach this surface once removal is done.
  std::lock_guard<std::mutex> lock(LiveSurfacesMutex());
  LiveSurfaces().erase(this);
}

// fn runs while the registry is locked, so it must not make or destroy surfaces, which take the
// same non-recursive mutex.
void ForEachSurface(void (*fn)(cSurface&)) {
  std::lock_guard<std::mutex> lock(LiveSurfacesMutex());
  for (cSurface* s : LiveSurfaces()) fn(*s);
}

void cSurface::FillAll(uint32_t value) {
  // Goes through Row, so the run-length form is dropped; the pad bytes past the width are left
  // alone.
  for (int y = 0; y < m_height; ++y) FillPixels(Row(y), m_bytesPerPixel, m_width, value);
}

// out is cleared first so that a failure leaves it empty. Refusals are checked in this order:
// injected fault, lost, already locked, not lockable. A successful lock drops the run-length form,
// since the caller may write.
HResult cSurface::Lock(LockedRect* out) {
  if (out) *out = LockedRect{};
  if (DisplayControl().ShouldFail(DisplayOp::kLock)) return kErrGeneric;
  if (m_lost) return kErrSurfaceLost;
  if (m_locked) return kErrLocked;
  if (!m_lockable) return kErrInvalidCall;
  m_locked = true;
  Written();
  if (out) {
    out->bits = m_pixels.data();
    out->pitch = m_pitch;
  }
  return kOk;
}

// Only the flag changes; the pixels stay where Lock pointed.
HResult cSurface::Unlock() {
  if (!m_locked) return kErrNotLocked;
  m_locked = false;
  return kOk;
}

// Only video-pool pixels are zeroed; system and managed surfaces keep theirs. Each back buffer is
// marked lost in turn.
void cSurface::MarkLost() {
  m_lost = true;
  Written();
  if (m_pool == MemoryPool::kVideo) std::memset(m_pixels.data(), 0, m_pixels.size());
  for (auto& back : m_backBuffers) back->MarkLost();
}

// Clears the flag on this surface and its direct back buffers without bringing back any pixels, so
// zeroed video contents stay zero.
HResult cSurface::Restore() {
  m_lost = false;
  for (auto& back : m_backBuffers) back->m_lost = false;
  return kOk;
}

// The cached runs are dropped only when they were built for a different key or for alpha; setting
// the same key again keeps them.
HResult cSurface::SetColorKey(uint32_t key) {
  if (DisplayControl().ShouldFail(DisplayOp::kSetColorKey)) return kErrGeneric;
  if (m_keyRuns && (m_keyRuns->GetKind() != cKeyRuns::Kind::kColorKey || m_keyRuns->Key() != key)) Written();
  m_hasColorKey = true;
  m_colorKey = key;
  return kOk;
}

// Does nothing while locked or lost. Otherwise the runs are rebuilt from the current colour key
// or, when there is none, from alpha.
void cSurface::MakeKeyRuns() {
  if (m_locked || m_lost) return;
  m_keyRuns = m_hasColorKey ? cKeyRuns::OfColorKey(*this, m_colorKey) : cKeyRuns::OfAlpha(*this);
}

// Only kP8 surfaces accept a palette. A null palette clears it, and ToXrgb then converts without
// one.
HResult cSurface::SetPalette(std::shared_ptr<cPalette> palette) {
  if (DisplayControl().ShouldFail(DisplayOp::kSetPalette)) return kErrGeneric;
  if (m_format != PixelFormat::kP8) return kErrInvalidCall;
  m_palette = std::move(palette);
  return kOk;
}

HResult cSurface::SetClipper(std::shared_ptr<cClipper> clipper) {
  if (DisplayControl().ShouldFail(DisplayOp::kSetClipper)) return kErrGeneric;
  m_clipper = std::move(clipper);
  return kOk;
}

// A colour fill needs no source and ignores src; fillColor is written as a stored pixel value.
HResult cSurface::Blt(const Rect* dstRect, cSurface* src, const Rect* srcRect, uint32_t flags,
                      uint32_t fillColor) {
  if (m_lost) return kErrSurfaceLost;
  if (m_locked) return kErrLocked;
  // A null dstRect means the whole surface. Nothing is clipped, so a rectangle reaching outside
  // the surface fails.
  Rect d = dstRect ? *dstRect : Rect{0, 0, m_width, m_height};
  if (!Inside(d, *this)) return kErrInvalidRect;
  const int bpp = m_bytesPerPixel;

  if (flags & kBltColorFill) {
    for (int y = d.top; y < d.bottom; ++y) FillPixels(Row(y) + d.left * bpp, bpp, d.Width(), fillColor);
    if (m_primary) Present();
    return kOk;
  }

  if (!src) return kErrInvalidCall;
  if (src->m_lost) return kErrSurfaceLost;
  if (src->m_locked) return kErrLocked;
  // Pixels are not converted, so the formats must match exactly.
  if (src->m_format != m_format) return kErrInvalidCall;
  Rect s = srcRect ? *srcRect : Rect{0, 0, src->m_width, src->m_height};
  if (!Inside(s, *src)) return kErrInvalidRect;

  // A blit within one surface reads from a copy of the source rectangle.
  std::vector<uint8_t> copy;
  const uint8_t* srcBits = src->m_pixels.data();
  int srcPitch = src->m_pitch;
  int sx0 = s.left, sy0 = s.top;
  // Copying the source rectangle into a packed buffer (pitch = width * bpp) makes an overlapping
  // move within one surface read the old pixels; source coordinates then start at 0.
  if (src == this) {
    srcPitch = s.Width() * bpp;
    copy.resize(static_cast<size_t>(srcPitch) * s.Height());
    for (int y = 0; y < s.Height(); ++y)
      std::memcpy(copy.data() + static_cast<size_t>(y) * srcPitch, Row(s.top + y) + s.left * bpp, srcPitch);
    srcBits = copy.data();
    sx0 = sy0 = 0;
  }
  // kBltKeySrc has an effect only when the source has a colour key set.
  const bool keyed = (flags & kBltKeySrc) && src->m_hasColorKey;
  const uint32_t key = src->m_colorKey;
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();

  // A sheet's run-length form of this very key: only its runs are read and copied.
  const cKeyRuns* runs = keyed && src != this ? src->KeyRuns() : nullptr;
  // Runs are used only when they were built from this same colour key, not from alpha or another
  // key, and only when the source is another surface.
  if (runs && (runs->GetKind() != cKeyRuns::Kind::kColorKey || runs->Key() != key)) runs = nullptr;
  // Runs serve only unstretched copies. sy0 and the column range sx0..sx0+dw tell CopyRuns which
  // part of the sheet's runs to walk.
  if (runs && dw == sw && dh == sh) {
    runs->CopyRuns(Row(d.top) + d.left * bpp, m_pitch, srcBits + static_cast<size_t>(sy0) * srcPitch, srcPitch, sy0,
                   dh, sx0, sx0 + dw, bpp);
  } else if (dw == sw && dh == sh) {
    for (int y = 0; y < dh; ++y) {
      uint8_t* out = Row(d.top + y) + d.left * bpp;
      const uint8_t* in = srcBits + static_cast<size_t>(sy0 + y) * srcPitch + sx0 * bpp;
      if (!keyed && dw == 1) {
        // One-pixel columns (the strips of the distortion effects): no copy call per pixel.
        WritePixel(out, bpp, ReadPixel(in, bpp));
      } else if (!keyed) {
        std::memcpy(out, in, static_cast<size_t>(dw) * bpp);
      } else if (bpp == 1) {
        CopyKeyedRow<1>(out, in, dw, key);
      } else if (bpp == 2) {
        CopyKeyedRow<2>(out, in, dw, key);
      } else {
        CopyKeyedRow<4>(out, in, dw, key);
      }
    }
  } else {
    // Nearest source pixel: column sx + trunc(k * sw / dw), row likewise.
    std::vector<int> columns(dw);
    // Columns are computed once per blit, not once per row. For example, sw 4 to dw 8 gives
    // offsets 0,0,1,1,2,2,3,3, and sw 8 to dw 4 gives 0,2,4,6. int64_t keeps k * sw from
    // overflowing.
    for (int k = 0; k < dw; ++k) columns[k] = sx0 + static_cast<int>(int64_t(k) * sw / dw);
    for (int j = 0; j < dh; ++j) {
      int sy = sy0 + static_cast<int>(int64_t(j) * sh / dh);
      const uint8_t* in = srcBits + static_cast<size_t>(sy) * srcPitch;
      uint8_t* out = Row(d.top + j) + d.left * bpp;
      for (int k = 0; k < dw; ++k, out += bpp) {
        uint32_t v = ReadPixel(in + columns[k] * bpp, bpp);
        // A keyed stretch compares each whole stored value with the key.
        if (!keyed || v != key) WritePixel(out, bpp, v);
      }
    }
  }
  // A primary surface shows every blit at once.
  if (m_primary) Present();
  return kOk;
}

// The destination takes the source rectangle's size at (x, y), so Blt takes a same-size path. A
// null srcRect copies the whole source. Rectangles that run off either surface fail rather than
// being clipped.
HResult cSurface::BltFast(int x, int y, cSurface* src, const Rect* srcRect, bool keySrc) {
  if (!src) return kErrInvalidCall;
  Rect s = srcRect ? *srcRect : Rect{0, 0, src->m_width, src->m_height};
  Rect d{x, y, x + s.Width(), y + s.Height()};
  return Blt(&d, src, &s, keySrc ? kBltKeySrc : 0);
}

// The primary and each back buffer come from the video pool and do not count for reset. If any
// back buffer fails, out is reset, which drops the primary and the buffers made so far; their
// destructors return the counts.
HResult cSurface::MakePrimary(int width, int height, PixelFormat format, int backBuffers,
                              const std::shared_ptr<DeviceObjects>& owner, std::shared_ptr<cSurface>* out) {
  HResult hr = Make(width, height, format, MemoryPool::kVideo, SurfaceApi::kDirectDraw, owner, false, out);
  if (Failed(hr)) return hr;
  (*out)->m_primary = true;
  for (int i = 0; i < backBuffers; ++i) {
    std::shared_ptr<cSurface> back;
    hr = Make(width, height, format, MemoryPool::kVideo, SurfaceApi::kDirectDraw, owner, false, &back);
    if (Failed(hr)) {
      out->reset();
      return hr;
    }
    (*out)->m_backBuffers.push_back(std::move(back));
  }
  return kOk;
}

// Hands out the first back buffer, the one whose picture Flip shows next.
HResult cSurface::GetAttachedBackBuffer(std::shared_ptr<cSurface>* out) {
  out->reset();
  if (DisplayControl().ShouldFail(DisplayOp::kGetAttachedSurface)) return kErrGeneric;
  if (m_backBuffers.empty()) return kErrNotAvailable;
  *out = m_backBuffers.front();
  return kOk;
}

// Refuses unless this is a primary with a chain. Any lost buffer refuses the whole flip, leaving
// every pixel where it was.
HResult cSurface::Flip() {
  if (!m_primary || m_backBuffers.empty()) return kErrInvalidCall;
  if (m_lost) return kErrSurfaceLost;
  if (m_locked) return kErrLocked;
  for (auto& back : m_backBuffers)
    if (back->m_lost) return kErrSurfaceLost;
  // The front takes the first back buffer's picture; the chain moves up by one.
  SwapPixels(*m_backBuffers[0]);
  // Pixel stores are swapped, not copied. With buffers B1 and B2: the front gets B1's pixels, then
  // B1 and B2 swap, so B1 holds B2's old pixels and B2 holds the old front's.
  for (size_t i = 1; i < m_backBuffers.size(); ++i) m_backBuffers[i - 1]->SwapPixels(*m_backBuffers[i]);
  Present();
  return kOk;
}

void cSurface::ToXrgb(std::vector<uint32_t>& out) const {
  out.resize(static_cast<size_t>(m_width) * m_height);
  const size_t pitch = static_cast<size_t>(m_pitch);
  // Uses the AVX2 path when the processor has it, otherwise 16-byte vectors; both return false for
  // formats they do not convert.
  if (HasAvx2() ? FrameToXrgbAvx2(m_format, m_pixels.data(), pitch, m_width, m_height, out.data())
                : FrameToXrgb<16>(m_format, m_pixels.data(), pitch, m_width, m_height, out.data()))
    return;
  // Formats with no conversion give a black frame.
  if (m_format != PixelFormat::kP8) {
    std::fill(out.begin(), out.end(), 0u);
    return;
  }
  // A 256-entry table built once turns each 8-bit pixel into a single lookup; without a palette,
  // null is passed to PixelToArgb.
  uint32_t colours[256];
  const PaletteEntry* palette = m_palette ? m_palette->Entries() : nullptr;
  for (int i = 0; i < 256; ++i) colours[i] = PixelToArgb(PixelFormat::kP8, uint32_t(i), palette) & 0x00FFFFFFu;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* row = Row(y);
    uint32_t* o = out.data() + static_cast<size_t>(y) * m_width;
    for (int x = 0; x < m_width; ++x) o[x] = colours[row[x]];
  }
}

// thread_local gives each presenting thread its own buffer, with no locking.
void cSurface::Present() const {
  // Kept between frames: the conversion writes every pixel, and the slot hands
  // back its previous buffer for the next one.
  thread_local std::vector<uint32_t> frame;
  ToXrgb(frame);
  SubmitFrame(frame, m_width, m_height);
}

cPalette::cPalette(const PaletteEntry* entries) {
  // A null entries pointer gives 256 default entries.
  for (int i = 0; i < 256; ++i) m_entries[i] = entries ? entries[i] : PaletteEntry{};
}

void cPalette::SetEntries(int first, int count, const PaletteEntry* entries) {
  // Indexes outside 0..255 are skipped, not clamped. For example, first 250 with count 10 sets
  // entries 250..255 from entries[0..5] and ignores the rest.
  for (int i = 0; i < count; ++i)
    if (first + i >= 0 && first + i < 256) m_entries[first + i] = entries[i];
}

void cPalette::GetEntries(int first, int count, PaletteEntry* out) const {
  // Slots of out whose index falls outside 0..255 are left unwritten.
  for (int i = 0; i < count; ++i)
    if (first + i >= 0 && first + i < 256) out[i] = m_entries[first + i];
}

HResult cClipper::SetWindow(uint32_t window) {
  // Only the injected fault can make it fail; the window value is stored as given.
  if (DisplayControl().ShouldFail(DisplayOp::kClipperSetWindow)) return kErrGeneric;
  m_window = window;
  return kOk;
}

}  // namespace plat
