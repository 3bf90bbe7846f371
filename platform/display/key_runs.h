#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The run-length form of a sheet's transparency: for each row, the runs of
// pixels a keyed draw writes (those that are not the colour key; of a texture,
// those of full alpha), in column order. A keyed blit then copies whole runs
// and never reads the transparent pixels between them. The form is made from
// the pixels once, for a sheet that does not change; the surface drops it at
// the first write.
namespace plat {

class cSurface;

struct KeyRun {
  uint16_t begin, end;  // columns [begin, end)
};

class cKeyRuns {
 public:
  enum class Kind : uint8_t {
    kColorKey,  // pixels other than the colour key are drawn
    kAlpha,     // texels of full alpha are drawn, of alpha 0 skipped
  };

  // The form of the surface's pixels against its colour key. Null when runs
  // would be too short to gain anything over a chunked loop.
  static std::unique_ptr<cKeyRuns> OfColorKey(const cSurface& s, uint32_t key);
  // The form of a texture's alpha (A8R8G8B8, A1R5G5B5). Null for other formats,
  // when a texel has partial alpha (it must be blended) or when runs are too short.
  static std::unique_ptr<cKeyRuns> OfAlpha(const cSurface& s);

  Kind GetKind() const { return m_kind; }
  uint32_t Key() const { return m_key; }

  // Walks down the rows from y0, giving each row's runs from the first that
  // ends past column x0 (0 <= x0 < width), in column order.
  class cRowCursor {
   public:
    cRowCursor(const cKeyRuns& form, int y0, int x0)
        : m_runs(form.m_runs.data()),
          m_band(form.m_bandStart.data() + static_cast<size_t>(y0) * form.m_bands +
                 (static_cast<unsigned>(x0) >> kBandShift)),
          m_rowEnd(form.m_bandStart.data() + static_cast<size_t>(y0 + 1) * form.m_bands),
          m_step(form.m_bands),
          m_x0(x0) {}
    void Runs(const KeyRun** first, const KeyRun** last) const {
      const KeyRun* it = m_runs + *m_band;
      const KeyRun* end = m_runs + *m_rowEnd;
      while (it != end && it->end <= m_x0) ++it;
      *first = it;
      *last = end;
    }
    void Next() {
      m_band += m_step;
      m_rowEnd += m_step;
    }

   private:
    const KeyRun* m_runs;
    const uint32_t *m_band, *m_rowEnd;
    size_t m_step;
    int m_x0;
  };

  // Calls f(j, begin, end) for each part of the runs of rows y0 + j (0 <= j <
  // rows) inside columns [x0, x1) (0 <= x0 < x1 <= width), row by row, left to right.
  template <class F>
  void ForEachRun(int y0, int rows, int x0, int x1, F&& f) const {
    cRowCursor rowRuns(*this, y0, x0);
    for (int j = 0; j < rows; ++j, rowRuns.Next()) {
      const KeyRun *it, *last;
      rowRuns.Runs(&it, &last);
      for (; it != last && it->begin < x1; ++it) f(j, std::max<int>(it->begin, x0), std::min<int>(it->end, x1));
    }
  }
  // Copies the runs of rows y0 .. y0 + rows - 1 inside columns [x0, x1) of a
  // picture of this form (src: row y0's first byte) to dst (where column x0 of
  // the first row lands), bytesPerPixel bytes a pixel.
  void CopyRuns(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, int y0, int rows, int x0, int x1,
                int bytesPerPixel) const;
  // Whether every pixel of row y in [x0, x1) is drawn.
  bool Covers(int y, int x0, int x1) const;
  // Whether row y has no pixel drawn.
  bool RowEmpty(int y) const {
    return m_bandStart[static_cast<size_t>(y) * m_bands] == m_bandStart[static_cast<size_t>(y + 1) * m_bands];
  }
  // The same form as bits: bit x % 64 of word x / 64 of row y is set where
  // pixel x is drawn, and each row ends in a zero word, so that 64 bits read
  // from any column of the row stay inside it. Made at the first call (a stack
  // of layers looks a row up in one step where the runs would be walked).
  const uint64_t* RowBits(int y) const;

 private:
  template <class IsDrawn>
  static std::unique_ptr<cKeyRuns> Make(const cSurface& s, Kind kind, uint32_t key, IsDrawn&& drawn);

  // A wide sheet's row holds the runs of many cells: a blit of one cell finds
  // its first run from the band of columns where the cell starts.
  static constexpr int kBandShift = 5;

  Kind m_kind = Kind::kColorKey;
  uint32_t m_key = 0;
  size_t m_bands = 0;  // bands of 32 columns per row
  // m_bandStart[y * m_bands + b]: the first run of row y that ends past column
  // 32 b (row y's runs end where row y + 1's begin; one entry past the last row).
  std::vector<uint32_t> m_bandStart;
  std::vector<KeyRun> m_runs;
  int m_width = 0;
  mutable std::once_flag m_bitsMade;
  mutable std::vector<uint64_t> m_bits;
  mutable size_t m_bitWords = 0;  // words per row, the zero word included
};

}  // namespace plat
