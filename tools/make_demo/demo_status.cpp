#include "tools/make_demo/demo_status.h"

#include <algorithm>
#include <string>

namespace demo {
namespace {

constexpr int kGaugeWidth = 50, kRow = 16;

// A word centred in its cell in the tallest capitals the cell holds, as wide as
// it allows, with a dark rim that keeps it readable over any stage.
void Word(cCanvas& c, int x, int y, int w, int h, const std::string& text, uint8_t ink) {
  const int n = static_cast<int>(text.size());
  const int scaleY = (h - 2) / 7;
  const int scaleX = std::min(scaleY, (w - 2) / (6 * n - 1));
  c.Text(x + (w - scaleX * (6 * n - 1)) / 2, y + (h - 7 * scaleY) / 2, text, scaleX, scaleY, ink);
  c.Outline(x, y, w, h);
}

void ScoreIcon(cCanvas& c, int x, int y) {  // the demo's crystal
  for (int i = 0; i < 6; ++i) {
    c.Fill(x + 8 - i, y + 2 + i, 2 * i, 1, kCyan);
    c.Fill(x + 8 - i, y + 13 - i, 2 * i, 1, kBlue);
  }
}

void StageScoreIcon(cCanvas& c, int x, int y) {  // a pennant
  c.Fill(x + 4, y + 2, 2, 12, kLightGrey);
  for (int i = 0; i < 7; ++i) c.Fill(x + 6 + i, y + 2 + i / 2, 1, 7 - i, kGold);
}

void HpIcon(cCanvas& c, int x, int y) {  // a heart
  c.Oval(x + 2, y + 3, 6, 6, kRed);
  c.Oval(x + 8, y + 3, 6, 6, kRed);
  for (int i = 0; i < 6; ++i) c.Fill(x + 2 + i, y + 7 + i, 12 - 2 * i, 1, kRed);
  c.Fill(x + 4, y + 4, 2, 2, kPink);
}

void SpIcon(cCanvas& c, int x, int y) {  // a bolt
  for (int i = 0; i < 6; ++i) c.Fill(x + 9 - i, y + 1 + i, 3, 1, kYellow);
  c.Fill(x + 5, y + 7, 7, 1, kYellow);
  for (int i = 0; i < 6; ++i) c.Fill(x + 9 - i, y + 8 + i, 3, 1, kYellow);
}

// A gauge's cells: its dark ground, then its bar in the normal and the warning
// colour (a light top row, as a character's two-row gauge shows it too).
void Gauge(cCanvas& c, int x, const uint8_t (&normal)[3], const uint8_t (&warning)[3]) {
  c.Fill(x, 128, kGaugeWidth, kRow, kInk);
  c.Fill(x + 1, 129, kGaugeWidth - 2, kRow - 2, kDarkGrey);
  int y = 144;
  for (const uint8_t* inks : {normal, warning}) {
    c.Fill(x, y, kGaugeWidth, kRow, inks[1]);
    c.Fill(x, y, kGaugeWidth, 1, inks[0]);
    c.Fill(x, y + kRow - 1, kGaugeWidth, 1, inks[2]);
    y += kRow;
  }
  c.Fill(x, 176, kGaugeWidth, kRow, kWhite);   // what a blow took
  c.Fill(x, 192, kGaugeWidth, kRow, kYellow);  // what a heal gave
}

}  // namespace

void DrawLivesIcon(cCanvas& c, int x, int y) {  // the robot's head
  c.Oval(x + 2, y + 2, 12, 12, kLightGrey);
  c.Fill(x + 3, y + 6, 7, 4, kInk);
  c.Fill(x + 4, y + 7, 3, 2, kCyan);
}

void DrawStatusCells(cCanvas& accessory) {
  void (*const icons[])(cCanvas&, int, int) = {ScoreIcon, StageScoreIcon, HpIcon, SpIcon, DrawLivesIcon};
  for (int i = 0; i < 5; ++i) {
    icons[i](accessory, 16 * i, 32);
    accessory.Outline(16 * i, 32, 16, 16);
  }
  Gauge(accessory, 0, {kHill, kGreen, kDarkGreen}, {kPink, kRed, kDarkRed});
  Gauge(accessory, 64, {kSkyLight, kBlue, kDarkBlue}, {kPink, kPurple, kDarkBlue});
}

bool WriteWordSheet() {
  cCanvas words(320, 192);
  Word(words, 0, 0, 128, 32, "STAGE", kGold);
  Word(words, 160, 0, 80, 32, "START", kGold);
  Word(words, 0, 32, 128, 32, "REPLAY", kCyan);
  Word(words, 0, 64, 128, 32, "CLEAR", kGold);
  Word(words, 0, 96, 144, 32, "GAME OVER", kRed);
  for (int d = 0; d < 10; ++d) {
    Word(words, 32 * d, 128, 32, 32, std::to_string(d), kGold);  // the stage number
    Word(words, 32 * d, 160, 32, 32, std::to_string(d), kWhite);  // the time
  }
  return WritePicture("bmp\\Word.bmp", words);
}

bool WriteStatusBarPicture() {
  cCanvas bar(640, 20);  // a deep blue panel with a light rim
  bar.Fill(0, 0, 640, 20, kLightGrey);
  bar.Fill(1, 1, 638, 18, kDarkBlue);
  return WritePicture("bmp\\StatusWindow.bmp", bar);
}

}  // namespace demo
