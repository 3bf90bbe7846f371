#include "platform/display/layer_stack.h"

#include <algorithm>
#include <cstring>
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
  const cKeyRuns* runs;  // null: every pixel
  Store store;
  int bytes;
};

// The pixels of a row that a nearer layer has drawn: one bit each.
class cRowCover {
 public:
  explicit cRowCover(int w) : m_bits(static_cast<size_t>(w + 63) / 64), m_w(w) {}
  void Clear() {
    std::fill(m_bits.begin(), m_bits.end(), 0);
    m_left = m_w;
  }
  bool Full() const { return m_left == 0; }
  // Calls f(begin, end) for the parts of [a, b) not drawn yet, left to right,
  // and counts all of [a, b) drawn.
  template <class F>
  void Take(int a, int b, F&& f) {
    int pendingBegin = 0, pendingEnd = -1;
    for (int word = a >> 6; word <= (b - 1) >> 6; ++word) {
      const int base = word << 6;
      const int lo = std::max(a, base) - base, hi = std::min(b, base + 64) - base;  // bits [lo, hi)
      const uint64_t mask = (hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1) & ~((uint64_t(1) << lo) - 1);
      uint64_t open = mask & ~m_bits[static_cast<size_t>(word)];
      m_bits[static_cast<size_t>(word)] |= mask;
      m_left -= __builtin_popcountll(open);
      while (open) {
        const int s = __builtin_ctzll(open);
        const uint64_t from = open >> s;
        const int len = from == ~uint64_t(0) >> s ? 64 - s : __builtin_ctzll(~from);
        open &= len + s >= 64 ? ((uint64_t(1) << s) - 1) : ~(((uint64_t(1) << len) - 1) << s);
        if (base + s == pendingEnd) {
          pendingEnd = base + s + len;
        } else {
          if (pendingEnd > pendingBegin) f(pendingBegin, pendingEnd);
          pendingBegin = base + s;
          pendingEnd = base + s + len;
        }
      }
    }
    if (pendingEnd > pendingBegin) f(pendingBegin, pendingEnd);
  }

 private:
  std::vector<uint64_t> m_bits;
  int m_w, m_left = 0;
};

template <int kVec>
[[gnu::always_inline]] inline void StoreSpan(Store store, int bytes, uint8_t* d, const uint8_t* s, int n) {
  switch (store) {
    case Store::kCopy: std::memcpy(d, s, static_cast<size_t>(n) * bytes); break;
    case Store::kX8FromA8: texel::StoreRun<PixelFormat::kX8R8G8B8, kVec>(d, s, n); break;
    case Store::kR565FromA1555: texel::StoreRun<PixelFormat::kR5G6B5, kVec>(d, s, n); break;
  }
}

template <int kVec>
[[gnu::always_inline]] inline void DrawRows(uint8_t* target, size_t pitch, int tb, int w, int h,
                                            const std::vector<Layer>& layers) {
  cRowCover cover(w);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = target + static_cast<size_t>(y) * pitch;
    cover.Clear();
    // Front to back: what a nearer layer drew stays.
    for (size_t i = layers.size(); i-- > 0 && !cover.Full();) {
      const Layer& l = layers[i];
      const StackLayer& s = *l.layer;
      const int pictureRow = static_cast<int>((int64_t(s.sy0) + y) % s.height);
      const uint8_t* picture = s.picture->Row(pictureRow);
      auto draw = [&](int x, int a, int b) {  // picture columns [a, b) of the tile at x
        cover.Take(x + a, x + b, [&](int begin, int end) {
          StoreSpan<kVec>(l.store, l.bytes, row + static_cast<size_t>(begin) * tb,
                          picture + static_cast<size_t>(begin - x) * l.bytes, end - begin);
        });
      };
      auto clear = [&](int x, int a, int b) {
        cover.Take(x + a, x + b, [&](int begin, int end) {
          FillPixels(row + static_cast<size_t>(begin) * tb, tb, end - begin, s.clearValue);
        });
      };
      for (int x = -s.sx0; x < w && !cover.Full(); x += s.width) {
        const int c0 = std::max(0, -x), c1 = std::min(s.width, w - x);
        if (!l.runs) {
          draw(x, c0, c1);
          continue;
        }
        int at = c0;
        l.runs->ForEachRun(pictureRow, 1, c0, c1, [&](int, int a, int b) {
          if (s.draws == StackLayer::Draws::kRunsOverClear && a > at) clear(x, at, a);
          draw(x, a, b);
          at = b;
        });
        if (s.draws == StackLayer::Draws::kRunsOverClear && at < c1) clear(x, at, c1);
      }
    }
  }
}

[[gnu::target("avx2")]] void DrawRowsAvx2(uint8_t* target, size_t pitch, int tb, int w, int h,
                                          const std::vector<Layer>& layers) {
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
    Layer l{&s, nullptr, Store::kCopy, p->BytesPerPixel()};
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
