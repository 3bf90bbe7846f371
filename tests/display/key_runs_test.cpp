// The run-length form of a keyed sheet: a keyed blit that reads it writes
// exactly the pixels of the plain per-pixel copy, and any write to the sheet
// drops the form, so that the next blit follows the new pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/surface.h"
#include "tests/support/raster_fixture.h"

namespace {

using plat::PixelFormat;

constexpr uint32_t kKey = 5;

// A DirectDraw surface in system memory.
std::shared_ptr<plat::cSurface> MakeDirectDrawSurface(int w, int h, PixelFormat f) {
  return NewSurface(w, h, f, plat::SurfaceApi::kDirectDraw);
}

uint32_t ValueMask(PixelFormat f) {
  return f == PixelFormat::kP8 ? 0xFFu : plat::BytesPerPixel(f) == 2 ? 0xFFFFu : ~0u;
}

// A sheet as keyed pictures are drawn: transparent and opaque runs of many
// lengths (one run in `runLength` pixels ends, on average), rows all of one kind.
std::shared_ptr<plat::cSurface> MakeKeyedSheet(PixelFormat f, int w, int h, std::mt19937& rng, int runLength) {
  auto s = MakeDirectDrawSurface(w, h, f);
  for (int y = 0; y < h; ++y) {
    const int kind = y % 5;  // 0: all key, 1: none, others mixed
    bool opaque = rng() % 2 != 0;
    for (int x = 0; x < w; ++x) {
      if (rng() % runLength == 0) opaque = !opaque;
      const bool drawn = kind == 1 || (kind != 0 && opaque);
      uint32_t v = rng() & ValueMask(f);
      if (v == kKey) v = kKey + 1;
      s->SetPixel(x, y, drawn ? v : kKey);
    }
  }
  EXPECT_EQ(s->SetColorKey(kKey), plat::kOk);
  return s;
}

// The target after a keyed same-size blit, worked out pixel by pixel.
std::vector<uint32_t> PlainKeyedBlit(const plat::cSurface& target, const plat::cSurface& sheet, int x, int y,
                                     const plat::Rect& s) {
  std::vector<uint32_t> out;
  for (int ty = 0; ty < target.Height(); ++ty)
    for (int tx = 0; tx < target.Width(); ++tx) {
      uint32_t v = target.GetPixel(tx, ty);
      const int px = s.left + tx - x, py = s.top + ty - y;
      if (tx >= x && ty >= y && px < s.right && py < s.bottom && sheet.GetPixel(px, py) != kKey)
        v = sheet.GetPixel(px, py);
      out.push_back(v);
    }
  return out;
}

TEST(KeyRuns, KeyedBlitsFromTheFormGiveThePlainPixels) {
  std::mt19937 rng(4411);
  for (PixelFormat f : {PixelFormat::kP8, PixelFormat::kR5G6B5, PixelFormat::kX8R8G8B8}) {
    for (int round = 0; round < 60; ++round) {
      const int sw = 1 + int(rng() % 90), sh = 1 + int(rng() % 12);
      const int runLengths[] = {3, 9, 30};
      auto sheet = MakeKeyedSheet(f, sw, sh, rng, runLengths[round % 3]);
      sheet->MakeKeyRuns();
      const bool withRuns = sheet->KeyRuns() != nullptr;
      auto target = MakeDirectDrawSurface(100, 16, f);
      for (int ty = 0; ty < 16; ++ty)
        for (int tx = 0; tx < 100; ++tx) target->SetPixel(tx, ty, rng() & ValueMask(f));
      // Any rectangle inside the sheet, anywhere inside the target.
      plat::Rect s;
      s.left = int(rng() % sw), s.top = int(rng() % sh);
      s.right = s.left + 1 + int(rng() % (sw - s.left)), s.bottom = s.top + 1 + int(rng() % (sh - s.top));
      const int x = int(rng() % (100 - s.Width() + 1)), y = int(rng() % (16 - s.Height() + 1));
      SCOPED_TRACE(testing::Message() << plat::PixelFormatName(f) << " round " << round << " sheet " << sw << "x"
                                      << sh << (withRuns ? " with runs" : " without runs") << " rect " << s.left
                                      << "," << s.top << "-" << s.right << "," << s.bottom << " at " << x << ","
                                      << y);
      const std::vector<uint32_t> want = PlainKeyedBlit(*target, *sheet, x, y, s);
      ASSERT_EQ(target->BltFast(x, y, sheet.get(), &s, true), plat::kOk);
      ASSERT_EQ(SurfacePixels(*target), want);
      // Reading the sheet keeps its form.
      EXPECT_EQ(sheet->KeyRuns() != nullptr, withRuns);
    }
  }
}

// Between two keyed blits the sheet is written in one of the ways a surface can
// be: the form is dropped and the second blit shows the new pixels.
TEST(KeyRuns, AWrittenSheetDropsItsFormAndBlitsTheNewPixels) {
  struct Write {
    const char* name;
    std::function<void(plat::cSurface&)> apply;
  };
  const Write writes[] = {
      {"locked and written",
       [](plat::cSurface& s) {
         plat::LockedRect locked;
         ASSERT_EQ(s.Lock(&locked), plat::kOk);
         for (int y = 0; y < s.Height(); ++y)
           for (int x = 0; x < s.Width(); ++x)
             plat::WritePixel(locked.bits + y * locked.pitch + x * s.BytesPerPixel(), s.BytesPerPixel(),
                              (x + y) % 3 == 0 ? kKey : 0x40 + x);
         ASSERT_EQ(s.Unlock(), plat::kOk);
       }},
      {"a pixel set", [](plat::cSurface& s) { s.SetPixel(0, 0, 0x77); }},
      {"filled", [](plat::cSurface& s) { s.FillAll(0x66); }},
      {"blitted into",
       [](plat::cSurface& s) {
         auto other = MakeDirectDrawSurface(s.Width(), s.Height(), s.Format());
         other->FillAll(0x55);
         ASSERT_EQ(s.BltFast(0, 0, other.get(), nullptr, false), plat::kOk);
       }},
      {"filled by a blit",
       [](plat::cSurface& s) {
         const plat::Rect r{2, 1, 9, 3};
         ASSERT_EQ(s.Blt(&r, nullptr, nullptr, plat::cSurface::kBltColorFill, 0x44), plat::kOk);
       }},
      {"given another key", [](plat::cSurface& s) { ASSERT_EQ(s.SetColorKey(0x41), plat::kOk); }},
  };
  for (PixelFormat f : {PixelFormat::kP8, PixelFormat::kR5G6B5, PixelFormat::kX8R8G8B8}) {
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(plat::PixelFormatName(f)) + ", sheet " + w.name);
      std::mt19937 rng(9);
      auto sheet = MakeKeyedSheet(f, 64, 8, rng, 30);
      sheet->MakeKeyRuns();
      ASSERT_NE(sheet->KeyRuns(), nullptr);
      auto target = MakeDirectDrawSurface(64, 8, f);
      target->FillAll(9);
      ASSERT_EQ(target->BltFast(0, 0, sheet.get(), nullptr, true), plat::kOk);
      w.apply(*sheet);
      EXPECT_EQ(sheet->KeyRuns(), nullptr);
      target->FillAll(9);
      ASSERT_EQ(target->BltFast(0, 0, sheet.get(), nullptr, true), plat::kOk);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
          const uint32_t v = sheet->GetPixel(x, y);
          ASSERT_EQ(target->GetPixel(x, y), v == sheet->ColorKey() ? 9u : v) << x << "," << y;
        }
    }
  }
}

TEST(KeyRuns, TheFormIsMadeOnlyWhereItHolds) {
  // A texture with a texel of partial alpha must blend it: no form.
  auto soft = MakeDirectDrawSurface(40, 2, PixelFormat::kA8R8G8B8);
  soft->FillAll(0xFF102030);
  soft->MakeKeyRuns();
  ASSERT_NE(soft->KeyRuns(), nullptr);
  EXPECT_TRUE(soft->KeyRuns()->Covers(1, 0, 40));
  soft->SetPixel(7, 1, 0x80102030);
  soft->MakeKeyRuns();
  EXPECT_EQ(soft->KeyRuns(), nullptr);

  // Runs of one or two pixels gain nothing over the chunked loop: no form.
  auto dots = MakeDirectDrawSurface(64, 4, PixelFormat::kR5G6B5);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 64; ++x) dots->SetPixel(x, y, x % 2 ? kKey : 0x1234);
  ASSERT_EQ(dots->SetColorKey(kKey), plat::kOk);
  dots->MakeKeyRuns();
  EXPECT_EQ(dots->KeyRuns(), nullptr);

  // A locked or lost sheet is being written or has no picture: no form.
  auto sheet = MakeDirectDrawSurface(32, 4, PixelFormat::kX8R8G8B8);
  sheet->FillAll(0x123456);
  ASSERT_EQ(sheet->SetColorKey(0), plat::kOk);
  plat::LockedRect locked;
  ASSERT_EQ(sheet->Lock(&locked), plat::kOk);
  sheet->MakeKeyRuns();
  EXPECT_EQ(sheet->KeyRuns(), nullptr);
  ASSERT_EQ(sheet->Unlock(), plat::kOk);
  sheet->MakeKeyRuns();
  ASSERT_NE(sheet->KeyRuns(), nullptr);
  sheet->MarkLost();
  EXPECT_EQ(sheet->KeyRuns(), nullptr);
  sheet->MakeKeyRuns();
  EXPECT_EQ(sheet->KeyRuns(), nullptr);
}

}  // namespace
