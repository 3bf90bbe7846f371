// Character effects: the runner's value from start to end in its play modes, and
// the sixteen drawers on the real drawing layer (32 bits on both back ends, and
// DirectDraw at 8 bits), probed where the character is drawn. The frame of all
// sixteen kinds side by side is written to chara-effects-<config>.png for a look
// (kept in KORVANE_PICTURE_DIR).
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "app/svc/menu_colors.h"
#include "chara/chara.h"
#include "chara/player.h"
#include "data/project_globals.h"
#include "platform/display/png_writer.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/effect_def.h"
#include "tests/support/temp_dir.h"

namespace {

// Effect 1 of the database (and further ones), prepared as start-up does.
void UseEffects(std::vector<cEdCharaEffect> defs) {
  Database.CharaEffectList.assign(1, CharaEffectDef(0, {0, 0, 0, 0, 0}));
  Database.CharaEffectList.insert(Database.CharaEffectList.end(), defs.begin(), defs.end());
  Database.MakeWorkingCopies();
  PrepareCharaEffects(CharaEffectTable, CharaEffectTableRev);
}

// Frames until the runner reports its end (at most 100), and its values.
int RunToEnd(cCharaEffectAnime& e, std::vector<double>* values = nullptr) {
  for (int f = 1; f <= 100; ++f) {
    const int ended = e.Step();
    if (values) values->push_back(e.dValue);
    if (ended) return f;
  }
  return 0;
}

TEST(CharaEffectRun, ThereAndBackTurnsThenEndsAndEqualEndsWaitTheirTime) {
  Database = cEdDatabase();
  UseEffects(
      {CharaEffectDef(7, {1, 0, 6, 0, 0}), CharaEffectDef(13, {1, 1, 1, 16, 0}), CharaEffectDef(6, {1, 2, 0, 0, 0})});
  cCharaEffectAnime e;
  e.Start(1, 2, 0);
  std::vector<double> values;
  EXPECT_EQ(RunToEnd(e, &values), 14);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, -1}));
  e.Start(1, 1, 0);
  EXPECT_DOUBLE_EQ(e.dValue, 6);
  EXPECT_EQ(RunToEnd(e), 7);
  e.Start(2, 0, 0);  // strengths 1 and 1: one tenth of a second at 1
  EXPECT_EQ(RunToEnd(e), 7);
  EXPECT_DOUBLE_EQ(e.dValue, 1);
  e.Start(3, 0, 0);  // blinking counts its time
  EXPECT_EQ(RunToEnd(e), 7);
  e.Start(1, 0, 1);  // repeating never ends
  EXPECT_EQ(RunToEnd(e), 0);
}

TEST(CharaEffectRun, ANumberBeyondTheListIsReportedAndRunsNothing) {
  cTempDir dir;
  Database = cEdDatabase();
  UseEffects({CharaEffectDef(7, {1, 0, 6, 0, 0})});
  cChara c;
  c.StartCharaEffect(1, 0, 0);
  EXPECT_EQ(c.m_nCharaEffect, 1);
  c.StartCharaEffect(9, 0, 0);
  EXPECT_EQ(c.m_nCharaEffect, 0);
  EXPECT_TRUE(dir.ReportContains("err V[9]"));
}

enum : int { kBack = 5, kBody = 50 };

class CharaEffectDraw : public cDrawTest, public testing::WithParamInterface<draw_tool::DrawConfig> {
 protected:
  void SetUp() override {
    cDrawTest::SetUp();
    ASSERT_TRUE(StartLayer(GetParam()));
    // Characters: 32 x 32 cells, column k in colour kBody + k, with a lighter top half.
    std::vector<uint8_t> px(640 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + x] = uint8_t(kBody + x / 32 + (y % 32 < 16 ? 20 : 0));
    ASSERT_TRUE(draw_tool::WriteBytes("chara.bmp", draw_tool::EncodeBmp8(640, 64, px, draw_tool::SheetPalette())));
    for (int s : {4, 5, 22, 23})
      ASSERT_EQ(DDCreateSurfaceFromFile(&Off_Sys[s], "chara.bmp", 1, DDBpp(), DDMEMKIND_VIDEO, 0, 0, 0, 0, 0, 0), 0);
    const int work[] = {67, 68, 69, 70};
    ASSERT_TRUE(DDLoadSurfaceTable(Off_Sys, work, 4));
    if (lpDTCon) LinkSurfaceAliases();
    SelectTileSurfaces();
    Database = cEdDatabase();
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    // At 8 bits translucency and tints mix through the blend table: one whose
    // entry (a, b) is the index halfway between, so that each mix has one answer.
    if (GetParam().bpp == 8) {
      std::vector<uint8_t> halves(65536);
      for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) halves[size_t(a) * 256 + b] = uint8_t((a + b) / 2);
      ASSERT_TRUE(draw_tool::WriteBytes("halves.dat", halves));
      ASSERT_TRUE(DDLoadBlendTable(BlendTable, "halves.dat"));
    }
  }
  void TearDown() override {
    for (int i = 0; i < SYS_BMP_COUNT; ++i) DDReleaseSurface(&Off_Sys[i]);
    cDrawTest::TearDown();
  }
  // A character at screen (x, y) of the given scale, showing sheet column 0.
  static void Place(cChara& c, int x, int y, int scale = 1) {
    c.m_Def.nGraphicKind = 1;
    c.m_Def.nGiant = static_cast<int8_t>(scale);
    c.m_nBaseDrawWidth = c.m_nBaseDrawHeight = 32;
    c.m_nDrawWidth = c.m_nDrawHeight = 32 * scale;
    c.m_nScreenLeft = x;
    c.m_nScreenTop = y;
  }
  // One frame of the character through its effect: 1 when the effect ended.
  static int Draw(cChara& c, int held = 0) {
    GRAPHICSOURCE source;
    c.SetDrawSource(source, 0);
    return c.DrawCharaEffect(&BackBuffer, source, held, 1);
  }
  static uint32_t At(int x, int y) { return PixelAt(&BackBuffer, x, y); }
  static uint32_t Body() { return SheetColor(kBody); }  // the lower half's colour
  static uint32_t Back() { return SheetColor(kBack); }
  // At 8 bits: palette index i tinted n times toward index colour through the
  // table of halves, and index over drawn half over index under.
  static int Tinted(int i, int colour, int n) {
    while (n-- > 0) i = (i + colour) / 2;
    return i;
  }
  static int Half(int over, int under) { return (over + under) / 2; }
  void Save(const std::string& name) const {
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + x] = At(x, y);
    const draw_tool::DrawConfig& c = GetParam();
    plat::WritePngFile(PictureFolder(*m_dir) + "/" + name + "-" + (c.backEnd ? "d3d" : "dd") + std::to_string(c.bpp) +
                           ".png",
                       px.data(), 640, 480);
  }
};

TEST_P(CharaEffectDraw, EverySixteenKindsDrawsAtAChosenValue) {
  std::vector<cEdCharaEffect> defs = {
      CharaEffectDef(1, {10, 6, 6, 0, 0}), CharaEffectDef(2, {10, 4, 4, 4, 0}),
      CharaEffectDef(3, {10, 4, 4, 4, 0}), CharaEffectDef(4, {10, 6, 6, 2, 2}),
      CharaEffectDef(5, {10, 6, 6, 2, 2}), CharaEffectDef(6, {10, 1, 0, 0, 0}),
      CharaEffectDef(7, {10, 30, 30, 0, 0}), CharaEffectDef(8, {10, 45, 45, 0, 0}),
      CharaEffectDef(9, {10, 20, 20, 0, 0}), CharaEffectDef(10, {10, 12, 12, 2, 0}),
      CharaEffectDef(11, {10, 48, 48, 0, 0}), CharaEffectDef(12, {10, 20, 20, 4, 4}),
      CharaEffectDef(13, {10, 3, 3, 16, 0}), CharaEffectDef(14, {10, 9999, 0, 0, 0}),
      CharaEffectDef(15, {10, 5, 5, 0, 0}), CharaEffectDef(16, {10, 2, 2, 0, 0})};
  UseEffects(defs);
  std::vector<cChara> charas(16);
  for (int k = 0; k < 16; ++k) {
    Place(charas[k], 40 + (k % 8) * 72, 80 + (k / 8) * 120, 1);
    charas[k].StartCharaEffect(k + 1, 0, 0);
  }
  for (int f = 0; f < 2; ++f) {
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    for (cChara& c : charas) EXPECT_EQ(Draw(c), 0);
  }
  Save("chara-effects");
  for (int k = 0; k < 16; ++k) {
    int shown = 0;
    for (int y = -16; y < 48; ++y)
      for (int x = -16; x < 48; ++x) shown += At(charas[k].m_nScreenLeft + x, charas[k].m_nScreenTop + y) != Back();
    const int kind = k + 1;
    if (kind == 9 && GetParam().bpp == 8) continue;
    EXPECT_GT(shown, 100) << "kind " << kind;
  }
  // Where each kind puts the picture at its value (second frame: the waves at
  // phase 1, the blink shown). The character is 32 x 32 at (l, t): its top half
  // in colour T, its lower half B, the background K.
  const uint32_t T = SheetColor(kBody + 20), B = Body(), K = Back();
  const bool dd32 = !lpDTCon && GetParam().bpp == 32, eightBits = GetParam().bpp == 8;
  struct Probe {
    int kind, dx, dy;
    uint32_t colour;
  };
  const Probe probes[] = {
      // 1: quarters 6 dots apart diagonally.
      {1, -6, -6, T}, {1, 12, 12, K}, {1, 37, 37, B},
      // 2, 3: stripes of 8 moved by 4, even ones right (down), odd ones left (up).
      {2, 35, 2, T}, {2, 1, 2, K}, {2, -4, 10, T}, {3, 2, 35, B}, {3, 2, 1, K}, {3, 10, -4, T},
      // 4, 5: lines of 2 over 2 waves of 6, phase 1: the first line 4 on, the
      // fifth 4 back, the ninth 4 on again.
      {4, 35, 0, T}, {4, 3, 0, K}, {4, -4, 8, T}, {4, 28, 8, K}, {4, 35, 16, B},
      {5, 0, 35, B}, {5, 0, 3, K}, {5, 8, -4, T},
      // 6: shown on the second frame.
      {6, 16, 24, B},
      // 7, 8: turned by 30 and 45 degrees about the centre: a corner turned away,
      // the middle of the top edge reaching above the cell.
      {7, 1, 1, K}, {7, 16, -1, T}, {8, 1, 1, K}, {8, 16, -4, T},
      // 10: radius 12 in bands of 2 about the centre.
      {10, 16, 6, T}, {10, 16, 24, B}, {10, 16, 2, K}, {10, 1, 24, K},
      // 11: grown to 48 x 48 about the centre.
      {11, -8, -8, T}, {11, -9, 0, K}, {11, 39, 39, B}, {11, 40, 20, K},
      // 12: a lens of distance 20 centred 4 dots right and down: its centre and
      // the row 7 above it show the lower half, 15 above the top half.
      {12, 20, 20, B}, {12, 20, 13, B}, {12, 20, 5, T},
  };
  for (const Probe& p : probes) {
    const cChara& c = charas[static_cast<size_t>(p.kind - 1)];
    EXPECT_EQ(At(c.m_nScreenLeft + p.dx, c.m_nScreenTop + p.dy), p.colour)
        << "kind " << p.kind << " at " << p.dx << "," << p.dy;
  }
  auto at = [&](int kind, int dx, int dy) {
    const cChara& c = charas[static_cast<size_t>(kind - 1)];
    return At(c.m_nScreenLeft + dx, c.m_nScreenTop + dy);
  };
  auto mean = [](std::initializer_list<uint32_t> colours) {
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (uint32_t v : colours) {
      r += v >> 16 & 0xFF;
      g += v >> 8 & 0xFF;
      b += v & 0xFF;
      ++n;
    }
    return (r / n) << 16 | (g / n) << 8 | b / n;
  };
  // 9: turned in depth about its horizontal axis by 20 of its 32 dots: the other
  // side shows, 11 dots in from the top and the bottom.
  if (!eightBits) {
    EXPECT_EQ(at(9, 16, 10), K);
    EXPECT_NE(at(9, 16, 11), K);
    EXPECT_NE(at(9, 16, 20), K);
    EXPECT_EQ(at(9, 16, 21), K);
  }
  // 13, 14: the lower half blended toward colour 16 at level 3, and half over
  // the background.
  if (eightBits) {
    EXPECT_EQ(at(13, 16, 24), SheetColor(Tinted(kBody, 16, 3)));
    EXPECT_EQ(at(14, 16, 24), SheetColor(Half(kBody, kBack)));
  } else {
    EXPECT_NE(at(13, 16, 24), B);
    EXPECT_NE(at(13, 16, 24), K);
    if (dd32) EXPECT_EQ(at(14, 16, 24), mean({B, K}));
    else EXPECT_TRUE(at(14, 16, 24) != B && at(14, 16, 24) != K);
  }
  // 15: blocks of 5 from the top-left: rows 15 to 19 make one block, averaged
  // (DirectDraw above 8 bits) or taken from its first row.
  EXPECT_EQ(at(15, 16, 17), dd32 ? mean({T, B, B, B, B}) : T);
  // 16: a box of 2 each way: the first row of the lower half takes two rows of
  // each half (at 8 bits a blend toward colour 31 instead).
  if (eightBits) EXPECT_EQ(at(16, 16, 24), SheetColor(Tinted(kBody, 31, 2)));
  else EXPECT_EQ(at(16, 16, 16), mean({T, B}));
}

// The lens reaches trunc(sqrt 2 x (its larger shift + half the character's
// width)): shifted 16 dots right and down, round a 32-dot character, 45 dots. At
// depth 100 it shows the picture nearly as it is, so the character's top-left
// pixel, 32 dots left of and above the lens centre (32^2 + 32^2 = 2048 > 45^2 =
// 2025), lies outside it and is not drawn, while the pixels beside it (32^2 +
// 31^2 = 1985) are inside and show the top half.
TEST_P(CharaEffectDraw, ALensReachesRootTwoTimesItsShiftAndHalfTheCharacter) {
  UseEffects({CharaEffectDef(12, {10, 100, 100, 16, 16})});
  cChara c;
  Place(c, 200, 150);
  c.StartCharaEffect(1, 0, 0);
  for (int f = 0; f < 2; ++f) {
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    EXPECT_EQ(Draw(c), 0);
  }
  const uint32_t T = SheetColor(kBody + 20);
  EXPECT_EQ(At(200, 150), Back());
  EXPECT_EQ(At(201, 150), T);
  EXPECT_EQ(At(200, 151), T);
}

// An invincible character keeps its tint (here a grey added under Direct3D; none
// under DirectDraw) through the effects whose blits take no vertex colour: the
// turn in depth, the lens, the mosaic and the blur at values that leave the
// picture as it is show the pixel of the plain tinted drawing, unscaled and (the
// mosaic and the blur) scaled; the colour change and the translucency differ from
// their untinted drawing exactly when there is a tint.
TEST_P(CharaEffectDraw, EffectsKeepTheInvincibilityTint) {
  SystemData.bInvincibleTint = 1;
  const DDBLTEXINFO before = FlashColorTable[1];
  FlashColorTable[1] = DDBLTEXINFO{0xFF404040, 7};  // add 0x40 to every channel
  UseEffects({CharaEffectDef(9, {10, 0, 0, 0, 0}), CharaEffectDef(12, {10, 100, 100, 0, 0}),
              CharaEffectDef(15, {10, 1, 1, 0, 0}), CharaEffectDef(16, {10, 1, 1, 0, 0}),
              CharaEffectDef(13, {10, 2, 2, 16, 0}), CharaEffectDef(14, {10, 9999, 0, 0, 0})});
  // The pixel 8 dots below the centre of an invincible character at (200, 150)
  // drawn through effect `number` (0: plainly), with or without its tint.
  auto probe = [&](int number, bool tinted, int scale) {
    cChara c;
    Place(c, 200, 150, scale);
    c.m_Def.nInvincible = 1;
    c.m_Def.nInvincibleColor = static_cast<int8_t>(tinted ? 1 : 0);
    if (number) c.StartCharaEffect(number, 0, 0);
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    Draw(c);
    return At(200 + 16 * scale, 150 + 24 * scale);
  };
  const bool tint = lpDTCon != nullptr;
  ASSERT_EQ(probe(0, true, 1) != probe(0, false, 1), tint);
  const struct {
    int number, kind, scale;
  } same[] = {{1, 9, 1}, {2, 12, 1}, {3, 15, 1}, {4, 16, 1}, {3, 15, 2}, {4, 16, 2}};
  for (const auto& k : same) {
    if (k.kind == 16 && GetParam().bpp == 8) continue;  // a colour change there, not a blur
    EXPECT_EQ(probe(k.number, true, k.scale), probe(0, true, k.scale)) << "kind " << k.kind << " scale " << k.scale;
  }
  for (int number : {5, 6}) EXPECT_EQ(probe(number, true, 1) != probe(number, false, 1), tint) << "effect " << number;
  FlashColorTable[1] = before;
  SystemData.bInvincibleTint = 0;
}

TEST_P(CharaEffectDraw, BlinkStartsHiddenAndTranslucentAlternatesWithHidden) {
  UseEffects({CharaEffectDef(6, {10, 3, 0, 0, 0}), CharaEffectDef(14, {10, 2, 0, 0, 0}),
              CharaEffectDef(14, {10, 9999, 0, 0, 0})});
  cChara c;
  Place(c, 100, 100);
  auto pattern = [&](int frames) {
    std::string p;
    for (int f = 0; f < frames; ++f) {
      DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
      Draw(c);
      const uint32_t v = At(116, 124);
      // Translucent: at 8 bits the table's half of body and background.
      const bool translucent = GetParam().bpp == 8 ? v == SheetColor(Half(kBody, kBack)) : v != Back() && v != Body();
      p += v == Back() ? 'h' : v == Body() ? 's' : translucent ? 't' : '?';
    }
    return p;
  };
  c.StartCharaEffect(1, 0, 0);
  EXPECT_EQ(pattern(9), "hhhssshhh");
  c.StartCharaEffect(2, 0, 0);
  EXPECT_EQ(pattern(6), "tthhtt");
  c.StartCharaEffect(3, 0, 0);
  EXPECT_EQ(pattern(30), std::string(30, 't'));
}

TEST_P(CharaEffectDraw, GrowthIsInDrawnDotsWhateverTheScale) {
  UseEffects({CharaEffectDef(11, {10, 48, 48, 0, 0})});  // 16 dots larger, waiting
  cChara small, large;
  Place(small, 100, 100);
  Place(large, 300, 100, 2);
  small.StartCharaEffect(1, 0, 0);
  large.StartCharaEffect(1, 0, 0);
  Draw(small);
  Draw(large);
  Save("chara-grow");
  EXPECT_EQ(At(92, 130), Body());   // 48 x 48 from (92, 92)
  EXPECT_EQ(At(91, 130), Back());
  EXPECT_EQ(At(139, 130), Body());
  EXPECT_EQ(At(140, 130), Back());
  EXPECT_EQ(At(292, 160), Body());  // 80 x 80 from (292, 92), not 96 x 96
  EXPECT_EQ(At(291, 160), Back());
  EXPECT_EQ(At(371, 160), Body());
  EXPECT_EQ(At(372, 160), Back());
}

// The growth's widths run from 0 to 320 dots: widths at the ends of the int range
// draw as the nearer of them (nothing at all, or a square of 320 around the
// character), at either scale; neither wraps to the other side.
TEST_P(CharaEffectDraw, GrowthToTheEndsOfTheIntRangeDrawsAsTheNearerWidth) {
  const auto frame = [](int width, int scale) {
    UseEffects({CharaEffectDef(11, {10, width, width, 0, 0})});
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    cChara c;
    Place(c, 200, 150, scale);
    c.StartCharaEffect(1, 0, 0);
    Draw(c);
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[size_t(y) * 640 + x] = At(x, y);
    return px;
  };
  for (const auto& [width, nearer] : {std::pair{INT_MIN, 0}, std::pair{INT_MAX, 320}}) {
    for (const int scale : {1, 2}) {
      SCOPED_TRACE(testing::Message() << width << " at scale " << scale);
      const std::vector<uint32_t> extreme = frame(width, scale);
      EXPECT_TRUE(extreme == frame(nearer, scale));
      const uint32_t middle = extreme[size_t(150 + 24) * 640 + 200 + 16];
      EXPECT_EQ(middle == Back(), width == INT_MIN && scale == 1);
      EXPECT_EQ(extreme[0], Back());
    }
  }
}

// Turn A and turn B draw alike, except on a scaled character under DirectDraw:
// there turn A turns the picture at its own size and stretches the result, so the
// turned picture comes in 2 x 2 blocks over the square of the drawn diagonal.
TEST_P(CharaEffectDraw, TurnAIsTurnBButStretchesAScaledCharacterUnderDirectDraw) {
  UseEffects({CharaEffectDef(7, {10, 30, 30, 0, 0}), CharaEffectDef(8, {10, 30, 30, 0, 0})});
  auto frame = [&](int number, int scale) {
    cChara c;
    Place(c, 200, 150, scale);
    c.StartCharaEffect(number, 0, 0);
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
    Draw(c);
    std::vector<uint32_t> px;
    for (int y = 100; y < 260; ++y)
      for (int x = 150; x < 310; ++x) px.push_back(At(x, y));
    return px;
  };
  EXPECT_TRUE(frame(1, 1) == frame(2, 1));
  const std::vector<uint32_t> turnA = frame(1, 2);
  if (lpDTCon) {
    EXPECT_TRUE(turnA == frame(2, 2));
    return;
  }
  EXPECT_FALSE(turnA == frame(2, 2));
  // The centre (232, 182); the square of trunc(64 x 1.414) = 90 dots from (187, 137).
  frame(1, 2);
  int blocks = 0, shown = 0;
  for (int y = 137; y < 227; y += 2)
    for (int x = 187; x < 277; x += 2) {
      const uint32_t v = At(x, y);
      blocks += At(x + 1, y) == v && At(x, y + 1) == v && At(x + 1, y + 1) == v;
      shown += v != Back();
    }
  EXPECT_EQ(blocks, 45 * 45);
  EXPECT_GT(shown, 700);
  EXPECT_EQ(At(187, 137), Back());  // the square's corner stays transparent
  EXPECT_EQ(At(186, 182), Back());
  EXPECT_EQ(At(277, 182), Back());
}

// A damaged definition draws as the one held to its editing limits: stripes,
// line sizes, bands and intervals of 0 or below, offsets and colours beyond them.
TEST_P(CharaEffectDraw, DamagedParametersDrawAsTheirLimits) {
  const struct {
    cEdCharaEffect damaged, limited;
  } cases[] = {
      {CharaEffectDef(2, {10, 4, 4, 0, 0}), CharaEffectDef(2, {10, 4, 4, 2, 0})},
      {CharaEffectDef(3, {10, 4, 4, -7, 0}), CharaEffectDef(3, {10, 4, 4, 2, 0})},
      {CharaEffectDef(4, {10, 6, 6, 2, 0}), CharaEffectDef(4, {10, 6, 6, 2, 1})},
      {CharaEffectDef(5, {10, 6, 6, 99, -3}), CharaEffectDef(5, {10, 6, 6, 16, 1})},
      {CharaEffectDef(6, {10, 0, 0, 0, 0}), CharaEffectDef(6, {10, 1, 0, 0, 0})},
      {CharaEffectDef(10, {10, 12, 12, 0, 0}), CharaEffectDef(10, {10, 12, 12, 1, 0})},
      {CharaEffectDef(12, {10, 20, 20, 90, -90}), CharaEffectDef(12, {10, 20, 20, 16, -16})},
      {CharaEffectDef(13, {10, 3, 3, 900, 0}), CharaEffectDef(13, {10, 3, 3, 207, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.damaged.nKind);
    UseEffects({c.damaged, c.limited});
    auto frames = [&](int number) {
      cChara ch;
      Place(ch, 200, 150);
      ch.StartCharaEffect(number, 0, 0);
      std::vector<uint32_t> px;
      for (int f = 0; f < 3; ++f) {
        DDFillRectPal(&BackBuffer, 0, 0, 640, 480, kBack);
        Draw(ch);
        for (int y = 110; y < 230; ++y)
          for (int x = 160; x < 280; ++x) px.push_back(At(x, y));
      }
      return px;
    };
    EXPECT_TRUE(frames(1) == frames(2));
  }
}

TEST_P(CharaEffectDraw, AHeldFrameAdvancesNothingAndTheEndIsReported) {
  UseEffects({CharaEffectDef(1, {1, 0, 6, 0, 0})});
  cChara c;
  Place(c, 100, 100);
  c.StartCharaEffect(1, 0, 0);
  for (int f = 0; f < 20; ++f) EXPECT_EQ(Draw(c, 1), 0);
  EXPECT_DOUBLE_EQ(c.m_CharaEffect.dValue, 0);
  int frames = 1;
  while (!Draw(c) && frames < 50) ++frames;
  EXPECT_EQ(frames, 7);
}

TEST_P(CharaEffectDraw, BlurTintsAtEightBitsAndAKindWithoutDrawerDrawsPlainly) {
  UseEffects({CharaEffectDef(16, {10, 3, 3, 0, 0}), CharaEffectDef(30, {10, 0, 0, 0, 0})});
  cChara c;
  Place(c, 100, 100);
  c.StartCharaEffect(1, 0, 0);
  Draw(c);
  // Inside the lower half, away from its edges: a blur of one colour is that
  // colour; at 8 bits the blur is a tint toward colour 31 at its value.
  if (GetParam().bpp == 8)
    EXPECT_EQ(At(116, 124), SheetColor(Tinted(kBody, 31, 3)));
  else
    EXPECT_EQ(At(116, 124), Body());
  c.StartCharaEffect(2, 0, 0);
  EXPECT_EQ(Draw(c), 1);
  EXPECT_EQ(At(116, 124), Body());
  EXPECT_TRUE(Reported("character effect 2: kind 30"));
}

INSTANTIATE_TEST_SUITE_P(Configs, CharaEffectDraw,
                         testing::Values(draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 32, 0},
                                         draw_tool::DrawConfig{0, 8, 0}),
                         [](const testing::TestParamInfo<draw_tool::DrawConfig>& info) {
                           return std::string(info.param.backEnd ? "D3D" : "DDraw") + std::to_string(info.param.bpp);
                         });

}  // namespace
