/*
 * Builds the run-length form of a sheet and answers keyed draws from it. Make walks each row to
 * find its maximal runs of drawn pixels and indexes them by 32-column bands. It returns null when
 * the runs are too short on average. OfColorKey and OfAlpha choose which pixels count as drawn.
 * CopyRuns picks a 32- or 16-byte copy loop at run time, and RowBits turns the runs into a per-row
 * bitmap once, on first use.
 */
#include "platform/display/key_runs.h"

#include "platform/display/cpu_features.h"
#include "platform/display/surface.h"

namespace plat {
namespace {

// Runs shorter than this on average are left to the chunked loops, which are
// faster than a copy call per run; it also caps the form at a fraction of the
// sheet's own size.
constexpr int64_t kShortestMeanRun = 8;

}  // namespace

template <class IsDrawn>
std::unique_ptr<cKeyRuns> cKeyRuns::Make(const cSurface& s, Kind kind, uint32_t key, IsDrawn&& drawn) {
  auto form = std::make_unique<cKeyRuns>();
  form->m_kind = kind;
  form->m_key = key;
  const int w = s.Width(), h = s.Height(), bytes = s.BytesPerPixel();
  form->m_width = w;
  // Columns are stored as uint16_t, so wider sheets get no form.
  if (w > 65535) return nullptr;
  // One band per 32 columns plus one: width 100 gives 4 bands, starting at columns 0, 32, 64 and
  // 96.
  form->m_bands = (static_cast<size_t>(w) >> kBandShift) + 1;
  form->m_bandStart.reserve(static_cast<size_t>(h) * form->m_bands + 1);
  int64_t drawnPixels = 0;
  for (int y = 0; y < h; ++y) {
    const size_t rowFirst = form->m_runs.size();
    const uint8_t* row = s.Row(y);
    int x = 0;
    while (x < w) {
      while (x < w && !drawn(ReadPixel(row + x * bytes, bytes))) ++x;
      const int begin = x;
      while (x < w && drawn(ReadPixel(row + x * bytes, bytes))) ++x;
      if (x > begin) {
        form->m_runs.push_back({static_cast<uint16_t>(begin), static_cast<uint16_t>(x)});
        drawnPixels += x - begin;
      }
    }
    // Checked after every row so a sheet of scattered pixels is abandoned early: a 100 x 10 sheet
    // stops once it has more than 125 runs.
    if (static_cast<int64_t>(form->m_runs.size()) * kShortestMeanRun > int64_t(w) * h) return nullptr;
    size_t first = rowFirst;
    for (size_t b = 0; b < form->m_bands; ++b) {
      const int column = static_cast<int>(b << kBandShift);
      while (first < form->m_runs.size() && form->m_runs[first].end <= column) ++first;
      form->m_bandStart.push_back(static_cast<uint32_t>(first));
    }
  }
  // A closing entry, so the runs of the last row end at m_bandStart[h * m_bands] like every other
  // row's.
  form->m_bandStart.push_back(static_cast<uint32_t>(form->m_runs.size()));
  // The final test weighs runs against drawn pixels plus one row: 20 runs covering 100 pixels with
  // width 40 give 160 > 140, so null.
  if (static_cast<int64_t>(form->m_runs.size()) * kShortestMeanRun > drawnPixels + int64_t(w)) return nullptr;
  form->m_runs.shrink_to_fit();
  return form;
}

std::unique_ptr<cKeyRuns> cKeyRuns::OfColorKey(const cSurface& s, uint32_t key) {
  return Make(s, Kind::kColorKey, key, [key](uint32_t p) { return p != key; });
}

std::unique_ptr<cKeyRuns> cKeyRuns::OfAlpha(const cSurface& s) {
  if (s.Format() == PixelFormat::kA1R5G5B5)
    return Make(s, Kind::kAlpha, 0, [](uint32_t p) { return (p & 0x8000u) != 0; });
  if (s.Format() != PixelFormat::kA8R8G8B8) return nullptr;
  // A full pass first, because a single alpha other than 0 or 255 rules out a form.
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t a = Load32(s.Row(y) + 4 * x) >> 24;
      if (a != 0 && a != 255) return nullptr;
    }
  return Make(s, Kind::kAlpha, 0, [](uint32_t p) { return (p >> 24) == 255; });
}

namespace {

// Copies n bytes (n > 0) in whole vector moves of kVec bytes, the last ones
// overlapping, without a call: the runs of sprites are a few dozen bytes, where
// a memcpy call costs as much as the copy.
template <int kVec>
[[gnu::always_inline]] inline void CopyBytes(uint8_t* d, const uint8_t* s, size_t n) {
  // Whole blocks are copied while one more still fits, then one last block ends exactly at n; with
  // n = 40 and 16-byte blocks, the copies are 0..16, 16..32 and 24..40.
  if (n >= kVec) {
    for (size_t i = 0; i + kVec < n; i += kVec) __builtin_memcpy(d + i, s + i, kVec);
    __builtin_memcpy(d + n - kVec, s + n - kVec, kVec);
  } else if (kVec > 16 && n >= 16) {
    __builtin_memcpy(d, s, 16);
    __builtin_memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    __builtin_memcpy(d, s, 8);
    __builtin_memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    __builtin_memcpy(d, s, 4);
    __builtin_memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

template <int kVec>
[[gnu::always_inline]] inline void CopyRunsBody(const cKeyRuns& form, uint8_t* dst, size_t dstPitch,
                                                const uint8_t* src, size_t srcPitch, int y0, int rows, int x0, int x1,
                                                int bytes) {
  cKeyRuns::cRowCursor rowRuns(form, y0, x0);
  for (int j = 0; j < rows; ++j, dst += dstPitch, src += srcPitch, rowRuns.Next()) {
    const KeyRun *it, *last;
    rowRuns.Runs(&it, &last);
    for (; it != last && it->begin < x1; ++it) {
      // The run is clipped to [x0, x1); dst is offset from x0, while src is offset from column 0.
      const int begin = std::max<int>(it->begin, x0), end = std::min<int>(it->end, x1);
      CopyBytes<kVec>(dst + static_cast<size_t>(begin - x0) * bytes, src + static_cast<size_t>(begin) * bytes,
                      static_cast<size_t>(end - begin) * bytes);
    }
  }
}

// Wider moves where the processor has them: fewer stores for the same runs.
[[gnu::target("avx2")]] void CopyRunsAvx2(const cKeyRuns& form, uint8_t* dst, size_t dstPitch, const uint8_t* src,
                                          size_t srcPitch, int y0, int rows, int x0, int x1, int bytes) {
  CopyRunsBody<32>(form, dst, dstPitch, src, srcPitch, y0, rows, x0, x1, bytes);
}

}  // namespace

void cKeyRuns::CopyRuns(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, int y0, int rows, int x0,
                        int x1, int bytesPerPixel) const {
  if (HasAvx2()) {
    CopyRunsAvx2(*this, dst, dstPitch, src, srcPitch, y0, rows, x0, x1, bytesPerPixel);
  } else {
    CopyRunsBody<16>(*this, dst, dstPitch, src, srcPitch, y0, rows, x0, x1, bytesPerPixel);
  }
}

bool cKeyRuns::Covers(int y, int x0, int x1) const {
  // An empty range counts as covered.
  if (x0 >= x1) return true;
  bool covered = false;
  // Runs are maximal, so a fully drawn range lies inside one run, whose clipped part then equals
  // [x0, x1) exactly.
  ForEachRun(y, 1, x0, x1, [&](int, int begin, int end) { covered = covered || (begin == x0 && end == x1); });
  return covered;
}

const uint64_t* cKeyRuns::RowBits(int y) const {
  std::call_once(m_bitsMade, [this] {
    // The closing entry makes the table one longer than rows times bands.
    const size_t rows = (m_bandStart.size() - 1) / m_bands;
    // The extra zero word ends each row.
    m_bitWords = static_cast<size_t>(m_width + 63) / 64 + 1;
    m_bits.assign(rows * m_bitWords, 0);
    for (size_t y = 0; y < rows; ++y) {
      uint64_t* row = m_bits.data() + y * m_bitWords;
      for (uint32_t i = m_bandStart[y * m_bands]; i < m_bandStart[(y + 1) * m_bands]; ++i)
        for (int x = m_runs[i].begin; x < m_runs[i].end;) {
          // The run's part inside the word of x.
          const int bit = x & 63, n = std::min(64 - bit, m_runs[i].end - x);
          // A shift by 64 is undefined, so a full word is spelled out; a run over columns 60..70
          // sets bits 60..63 of word 0 and bits 0..5 of word 1.
          row[x >> 6] |= (n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1) << bit;
          x += n;
        }
    }
  });
  return m_bits.data() + static_cast<size_t>(y) * m_bitWords;
}

}  // namespace plat
