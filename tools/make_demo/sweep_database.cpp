// The sweep base's database entries and the pictures they name.
#include <cstdio>

#include "data/chara_effect_kinds.h"
#include "data/database.h"
#include "data/project_globals.h"
#include "data/scr_effect_kinds.h"
#include "tools/make_demo/demo.h"
#include "tools/make_demo/demo_art.h"
#include "tools/make_demo/sweep_base.h"

namespace demo {
namespace {

// A sheet of numbered cells of `cell` dots, each cell its own colour with a dark
// frame, so that a wrong cell shows as a wrong colour.
bool WriteCellSheet(const char* gamePath, int width, int height, int cell, uint8_t firstInk) {
  cCanvas c(width, height);
  int n = 0;
  // Only whole cells are drawn and numbered row by row; 512 by 256 at 64 dots gives 8 by 4, 32
  // cells, and any remainder narrower than a cell stays blank.
  for (int y = 0; y + cell <= height; y += cell) {
    for (int x = 0; x + cell <= width; x += cell, ++n) {
      // The one-dot margin is left unfilled, and the ink cycles through 24 values from firstInk,
      // so cell 24 repeats cell 0's colour.
      c.Fill(x + 1, y + 1, cell - 2, cell - 2, static_cast<uint8_t>(firstInk + n % 24));
      // A white square half the cell wide is centred in it; for a 64-dot cell it covers dots 16 to
      // 47.
      c.Fill(x + cell / 4, y + cell / 4, cell / 2, cell / 2, kWhite);
    }
  }
  return WritePicture(gamePath, c);
}

cEdAnime Animation(const char* name, std::initializer_list<int> pictures, int tenths, int flagFrom = -1) {
  cEdAnime a;
  a.strName = name;
  a.Frames.clear();
  int k = 0;
  for (int p : pictures) {
    cEdAnimeFrame f;
    f.nPicture = p;
    f.nDuration = tenths;
    // Frames from index flagFrom on cannot be interrupted, and -1 flags none; "fly walk" with {3,
    // 2, 1} and 2 flags only its third frame.
    f.bNoInterrupt = flagFrom >= 0 && k >= flagFrom;
    a.Frames.push_back(f);
    ++k;
  }
  return a;
}

cEdAnimeSet AnimeSet(const char* name, int invincible, int fullCell, int flight) {
  cEdAnimeSet s;
  s.strName = name;
  s.nInvincibleRow = invincible;
  s.nFullCellRow = fullCell;
  s.nFlightRow = flight;
  // The defaults are cleared so the four motions below are the set's only rows, in the order
  // stand, walk, fly, fly walk.
  s.Motions.clear();
  s.Motions.push_back(Animation("stand", {0, 1}, 3));
  s.Motions.push_back(Animation("walk", {0, 1, 2, 1}, 1));
  s.Motions.push_back(Animation("fly", {2, 3}, 2));
  s.Motions.push_back(Animation("fly walk", {3, 2, 1}, 1, 2));
  return s;
}

cEdSwordFrame SwordFrame(int place, int srcX, int srcY, int w, int h, int dx, int dy, int mirrorX, int mirrorY,
                         int tenths) {
  cEdSwordFrame f;
  f.nPlace = place;
  f.nSrcX = srcX;
  f.nSrcY = srcY;
  f.nWidth = w;
  f.nHeight = h;
  f.nOffsetX = dx;
  f.nOffsetY = dy;
  f.bMirrorX = mirrorX;
  f.bMirrorY = mirrorY;
  f.nDuration = tenths;
  return f;
}

cEdEffect Effect(const char* name, const char* file, int w, int h, int scales, int cells) {
  cEdEffect e;
  e.strName = name;
  e.strFile = file;
  e.nCellWidth = w;
  e.nCellHeight = h;
  e.bScaleWithHit = scales;
  e.Frames.clear();
  // Frame k holds the pair (k, 1), so the effect steps through its first `cells` cells in order.
  for (int k = 0; k < cells; ++k) e.Frames.push_back(cIntPair(k, 1));
  return e;
}

// Every kind with the defaults of its parameters, running `tenths`.
template <class T>
T EffectOfKind(int kind, int tenths, const cParamDesc& (*desc)(int, int)) {
  T e;
  e.nKind = kind;
  e.strName = "kind " + std::to_string(kind);
  // Each of the five parameters starts at the descriptor's default for the kind, and slot 0 is
  // then overwritten with the running time.
  for (int s = 0; s < 5; ++s) e.Params[s] = desc(kind, s).nDefault;
  e.Params[0] = tenths;
  return e;
}

}  // namespace

bool WriteSweepDatabase() {
  cEdDatabase& db = Database;
  // The lists are loaded from the files WriteProjectData wrote, so it must have run first; the
  // entries below are added to them.
  if (!db.Load()) {
    std::fprintf(stderr, "korvane-mkdemo: the demo's database must be written first\n");
    return false;
  }
  // Each list is cut back before appending, so the new entries take fixed numbers; here "rows" and
  // "second" land at 1 and 2, the enum's kRowsAnimeSet and kSecondAnimeSet.
  db.AnimeSetList.resize(1);
  db.AnimeSetList.push_back(AnimeSet("rows", 1, 2, 3));
  db.AnimeSetList.push_back(AnimeSet("second", 0, 1, 0));
  // Two entries are kept here, so spin, blink and long become animations 2 to 4
  // (kFirstSweepAnime).
  db.AnimeList.resize(2);
  db.AnimeList.push_back(Animation("spin", {0, 1, 2, 3}, 1));
  db.AnimeList.push_back(Animation("blink", {4, 5}, 2, 1));
  db.AnimeList.push_back(Animation("long", {1, 2, 3, 4, 5, 6}, 2));

  db.BmpCharaExcList.resize(1);
  cEdBmpCharaExc own;
  own.strName = "own cells";
  own.strFile = "bmp\\SweepSpecial1.bmp";
  own.bOwnCellSize = 1;
  // This entry's own cell size goes with the 64-dot cells of SweepSpecial1.bmp drawn below.
  own.nCellSize = 2;
  db.BmpCharaExcList.push_back(own);
  cEdBmpCharaExc plain;
  plain.strName = "plain cells";
  plain.strFile = "bmp\\SweepSpecial2.bmp";
  db.BmpCharaExcList.push_back(plain);

  db.SwordTypeList.resize(1);
  cEdSwordType sword;
  sword.strName = "sword";
  sword.strLeftFile = "bmp\\SweepSwordL.bmp";
  sword.strRightFile = "bmp\\SweepSwordR.bmp";
  sword.Frames.clear();
  // Places 0, 2 and 3 are the three frames in front, above and below of kSweepSword.
  sword.Frames.push_back(SwordFrame(0, 0, 0, 32, 16, 2, 0, 1, 0, 1));
  sword.Frames.push_back(SwordFrame(2, 32, 0, 16, 32, 0, -2, 1, 0, 1));
  sword.Frames.push_back(SwordFrame(3, 0, 32, 16, 32, 0, 2, 0, 1, 2));
  db.SwordTypeList.push_back(sword);
  // The copy keeps both sword files; only the name and the frames change.
  cEdSwordType back = sword;
  back.strName = "behind";
  back.Frames.clear();
  back.Frames.push_back(SwordFrame(1, 32, 32, 32, 32, 4, 4, 1, 1, 3));
  db.SwordTypeList.push_back(back);

  db.EffectList.resize(1);
  db.EffectList.push_back(Effect("hit", "bmp\\SweepEffect.bmp", 32, 32, 1, 4));
  db.EffectList.push_back(Effect("spark", "bmp\\SweepEffect.bmp", 16, 16, 0, 6));

  db.CharaEffectList.resize(1);
  for (int k = 1; k <= kCharaEffectEntries; ++k)
    db.CharaEffectList.push_back(EffectOfKind<cEdCharaEffect>(k, 4, &CharaEffectParamDesc));
  // Entry 1 is kept, so kinds 1 to 13 land at entries 2 to 14.
  db.ScrEffectList.resize(2);  // the demo's shake stays entry 1
  for (int k = 1; k <= kScrEffectEntries; ++k)
    db.ScrEffectList.push_back(EffectOfKind<cEdScrEffect>(k, 3, &ScrEffectParamDesc));

  db.PictureList.resize(1);
  cEdPicture a, b;
  a.strName = "panel";
  a.strFile = "bmp\\SweepPicture1.bmp";
  b.strName = "banner";
  b.strFile = "bmp\\SweepPicture2.bmp";
  db.PictureList.push_back(a);
  db.PictureList.push_back(b);

  // Only lists 0 to 7 are saved here; the sound and music lists keep the files the demo wrote.
  const char* const* f = cEdDatabase::kFileNames;
  return SaveList(f[0], db.AnimeSetList) && SaveList(f[1], db.AnimeList) && SaveList(f[2], db.BmpCharaExcList) &&
         SaveList(f[3], db.SwordTypeList) && SaveList(f[4], db.EffectList) &&
         SaveList(f[5], db.CharaEffectList) && SaveList(f[6], db.ScrEffectList) &&
         SaveList(f[7], db.PictureList) && WriteCellSheet("bmp\\SweepSpecial1.bmp", 512, 256, 64, kRed) &&
         WriteCellSheet("bmp\\SweepSpecial2.bmp", 512, 128, 32, kBlue) &&
         WriteCellSheet("bmp\\SweepSwordL.bmp", 64, 64, 32, kGold) &&
         WriteCellSheet("bmp\\SweepSwordR.bmp", 64, 64, 32, kOrange) &&
         WriteCellSheet("bmp\\SweepEffect.bmp", 128, 32, 16, kYellow) &&
         WriteCellSheet("bmp\\SweepPicture1.bmp", 96, 64, 32, kGreen) &&
         WriteCellSheet("bmp\\SweepPicture2.bmp", 256, 32, 32, kPurple) &&
         WriteCellSheet("bmp\\SweepLayer.bmp", 320, 240, 80, kSkyLight);
}

}  // namespace demo
