#include "platform/display/layer_stack.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/display/cpu_features.h"
#include "platform/display/texel_store.h"

namespace plat {
namespace {

// How a layer's pixels reach the target.
enum class Store : uint8_t {
  kCopy,          // the target's own format
  kX8FromA8,      // A8R8G8B8 texels onto X8R8G8B8: the fourth byte stored as 0
  kR565FromA1555  // A1R5G5B5 texels onto R5G6B5: green widened
};

struct Layer {
  const StackLayer* layer;  // what the caller asked to draw
  const cKeyRuns* runs;     // null: every pixel
  Store store;
  int bytes;
  int pictureRow;  // the picture row of the target row being drawn
};

// Bits [a, b) of a word (0 <= a < b <= 64).
inline uint64_t BitRange(int a, int b) {
  return (b == 64 ? ~uint64_t(0) : (uint64_t(1) << b) - 1) & ~((uint64_t(1) << a) - 1);
}

// The 64 bits of a row of a form's bits from column x on.
inline uint64_t BitsFrom(const uint64_t* row, int x) {
  const uint64_t* w = row + (x >> 6);
  const int shift = x & 63;
  return shift == 0 ? w[0] : (w[0] >> shift) | (w[1] << (64 - shift));
}

// Calls f(first, count) for each run of set bits of m, low bits first.
template <class F>
[[gnu::always_inline]] inline void ForEachBitRun(uint64_t m, F&& f) {
  while (m) {
    const int first = __builtin_ctzll(m);
    const uint64_t from = ~(m >> first);
    const int count = from == 0 ? 64 - first : __builtin_ctzll(from);
    f(first, count);
    m = first + count >= 64 ? 0 : m & (~uint64_t(0) << (first + count));
  }
}

// One vector of V bytes moved from s to d, its lanes of type P stored as the
// layer stores them.
template <Store S, class P, int V>
[[gnu::always_inline]] inline void MoveVector(uint8_t* d, const uint8_t* s) {
  typedef P Vec __attribute__((vector_size(V)));
  Vec v;
  std::memcpy(&v, s, V);
  if constexpr (S == Store::kX8FromA8) texel::ToStored<PixelFormat::kX8R8G8B8>(v);
  if constexpr (S == Store::kR565FromA1555) texel::ToStored<PixelFormat::kR5G6B5>(v);
  std::memcpy(d, &v, V);
}

// n pixels of `bytes` bytes each stored in whole vectors, the last ones
// overlapping those before (each pixel depends on its own texel), without a
// call: most of a layer's spans are a few dozen bytes.
template <Store S, int kBytes, int kVec>
[[gnu::always_inline]] inline void StoreSpan(uint8_t* d, const uint8_t* s, int pixels) {
  using P = std::conditional_t<kBytes == 1, uint8_t, std::conditional_t<kBytes == 2, uint16_t, uint32_t>>;
  const int n = pixels * kBytes;
  if (n >= kVec) {
    for (int i = 0; i + kVec < n; i += kVec) MoveVector<S, P, kVec>(d + i, s + i);
    MoveVector<S, P, kVec>(d + n - kVec, s + n - kVec);
  } else if (kVec > 16 && n >= 16) {
    MoveVector<S, P, 16>(d, s);
    MoveVector<S, P, 16>(d + n - 16, s + n - 16);
  } else if (n >= 8) {
    MoveVector<S, P, 8>(d, s);
    MoveVector<S, P, 8>(d + n - 8, s + n - 8);
  } else if (kBytes <= 4 && n >= 4) {
    MoveVector<S, P, 4>(d, s);
    MoveVector<S, P, 4>(d + n - 4, s + n - 4);
  } else if constexpr (kBytes <= 2) {
    if (n >= 2) {
      MoveVector<S, P, 2>(d, s);
      MoveVector<S, P, 2>(d + n - 2, s + n - 2);
    } else {
      *d = *s;
    }
  }
}

// The pixels of a target row that a nearer layer has drawn: bit x % 64 of
// word x / 64, and the bits past the row's end set.
struct RowCover {
  uint64_t* words;
  int left;  // pixels not drawn yet
};

// One target row's pixels from one layer: its tiles across the row, word by
// word of the cover; the pixels the layer draws that no nearer layer has drawn
// are stored in runs.
template <Store S, int kBytes, int kVec>
[[gnu::always_inline]] inline void DrawLayerRow(const Layer& l, uint8_t* row, int tb, int w, RowCover& cover) {
  const StackLayer& s = *l.layer;
  const uint8_t* picture = s.picture->Row(l.pictureRow);
  const uint64_t* bits = l.runs ? l.runs->RowBits(l.pictureRow) : nullptr;
  const bool overClear = s.draws == StackLayer::Draws::kRunsOverClear;
  for (int x = -s.sx0; x < w && cover.left > 0; x += s.width) {
    // The tile at x covers target columns [x0, x1); its pixels to store are
    // gathered across words into spans [begin, end).
    const int x0 = std::max(0, x), x1 = std::min(w, x + s.width);
    int begin = 0, end = 0;
    // (Written out twice: a lambda would not be compiled for the processor features of the caller.)
    for (int k = x0 >> 6; k <= (x1 - 1) >> 6; ++k) {
      const int base = k << 6, a = std::max(x0, base), b = std::min(x1, base + 64);
      const uint64_t open = BitRange(a - base, b - base) & ~cover.words[k];
      if (!open) continue;
      uint64_t draw = open, clear = 0;
      if (bits) {
        const uint64_t drawn = BitsFrom(bits, a - x) << (a - base);
        draw = open & drawn;
        if (overClear) clear = open & ~drawn;
      }
      const uint64_t taken = draw | clear;
      cover.words[k] |= taken;
      cover.left -= __builtin_popcountll(taken);
      ForEachBitRun(draw, [&](int first, int count) {
        if (base + first != end) {
          if (end > begin)
            StoreSpan<S, kBytes, kVec>(row + static_cast<size_t>(begin) * kBytes,
                                       picture + static_cast<size_t>(begin - x) * kBytes, end - begin);
          begin = base + first;
        }
        end = base + first + count;
      });
      ForEachBitRun(clear, [&](int first, int count) {
        FillPixels(row + static_cast<size_t>(base + first) * tb, tb, count, s.clearValue);
      });
    }
    if (end > begin)
      StoreSpan<S, kBytes, kVec>(row + static_cast<size_t>(begin) * kBytes,
                                 picture + static_cast<size_t>(begin - x) * kBytes, end - begin);
  }
}

template <int kVec>
[[gnu::always_inline]] inline void DrawRows(uint8_t* target, size_t pitch, int tb, int w, int h,
                                            std::vector<Layer>& layers) {
  const int words = (w + 63) / 64;
  std::vector<uint64_t> coverWords(static_cast<size_t>(words));
  const uint64_t past = (w & 63) == 0 ? 0 : ~uint64_t(0) << (w & 63);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = target + static_cast<size_t>(y) * pitch;
    std::fill(coverWords.begin(), coverWords.end(), 0);
    coverWords.back() |= past;
    RowCover cover{coverWords.data(), w};
    // Front to back: what a nearer layer drew stays.
    for (size_t i = layers.size(); i-- > 0 && cover.left > 0;) {
      const Layer& l = layers[i];
      if (l.runs && l.layer->draws == StackLayer::Draws::kRuns && l.runs->RowEmpty(l.pictureRow)) continue;
      switch (l.store) {
        case Store::kCopy:
          if (l.bytes == 4) DrawLayerRow<Store::kCopy, 4, kVec>(l, row, tb, w, cover);
          else if (l.bytes == 2) DrawLayerRow<Store::kCopy, 2, kVec>(l, row, tb, w, cover);
          else DrawLayerRow<Store::kCopy, 1, kVec>(l, row, tb, w, cover);
          break;
        case Store::kX8FromA8: DrawLayerRow<Store::kX8FromA8, 4, kVec>(l, row, tb, w, cover); break;
        case Store::kR565FromA1555: DrawLayerRow<Store::kR565FromA1555, 2, kVec>(l, row, tb, w, cover); break;
      }
    }
    for (Layer& l : layers)
      if (++l.pictureRow == l.layer->height) l.pictureRow = 0;
  }
}

[[gnu::target("avx2")]] void DrawRowsAvx2(uint8_t* target, size_t pitch, int tb, int w, int h,
                                          std::vector<Layer>& layers) {
  DrawRows<32>(target, pitch, tb, w, h, layers);
}

}  // namespace

bool DrawLayerStack(cSurface& target, int w, int h, const StackLayer* layers, int n) {
  if (w > target.Width() || h > target.Height()) return false;
  std::vector<Layer> plan;
  for (int i = 0; i < n; ++i) {
    const StackLayer& s = layers[i];
    const cSurface* p = s.picture;
    if (!p || p == &target || s.width <= 0 || s.height <= 0 || s.width > p->Width() || s.height > p->Height() ||
        s.sx0 < 0 || s.sx0 >= s.width || s.sy0 < 0 || s.sy0 >= s.height)
      return false;
    Layer l{&s, nullptr, Store::kCopy, p->BytesPerPixel(), s.sy0};
    if (p->Format() != target.Format()) {
      if (p->Format() == PixelFormat::kA8R8G8B8 && target.Format() == PixelFormat::kX8R8G8B8) l.store = Store::kX8FromA8;
      else if (p->Format() == PixelFormat::kA1R5G5B5 && target.Format() == PixelFormat::kR5G6B5)
        l.store = Store::kR565FromA1555;
      else return false;
      if (s.draws == StackLayer::Draws::kAll) return false;  // a texel without alpha has no stored value here
    }
    if (s.draws != StackLayer::Draws::kAll) {
      l.runs = p->KeyRuns();
      if (!l.runs) return false;
      // Texels go by their alpha; pictures of the target's own format by their key.
      const bool texels = l.runs->GetKind() == cKeyRuns::Kind::kAlpha;
      if (texels != (p->Format() == PixelFormat::kA8R8G8B8 || p->Format() == PixelFormat::kA1R5G5B5)) return false;
    }
    plan.push_back(l);
  }
  if (w <= 0 || h <= 0 || plan.empty()) return true;
  uint8_t* bits = target.Row(0);
  if (HasAvx2()) {
    DrawRowsAvx2(bits, static_cast<size_t>(target.Pitch()), target.BytesPerPixel(), w, h, plan);
  } else {
    DrawRows<16>(bits, static_cast<size_t>(target.Pitch()), target.BytesPerPixel(), w, h, plan);
  }
  return true;
}

}  // namespace plat
