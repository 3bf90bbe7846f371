// The ranking window and the stage-clear result panel drawn by the ranking card;
// the frames are written as PNG files for a look (kept in KORVANE_PICTURE_DIR).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/svc/mode_manager.h"
#include "app/svc/ranking_window.h"
#include "data/project_globals.h"
#include "platform/display/png_writer.h"
#include "tests/draw/font_fixture.h"

namespace {

class RankingWindow : public cFontTest {};

uint32_t Pixel(const plat::PresentedFrame& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x] & 0xFFFFFF; }

// Pixels of a rectangle of the frame that differ from the frame's corner.
int Marked(const plat::PresentedFrame& f, int x, int y, int w, int h) {
  const uint32_t bg = Pixel(f, 639, 479);
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += Pixel(f, i, j) != bg;
  return n;
}

TEST_F(RankingWindow, TheCardDrawsBothWindowsAndThePanelOnEveryBackEnd) {
  for (const draw_tool::DrawConfig& c : {draw_tool::DrawConfig{0, 32, 0}, draw_tool::DrawConfig{1, 32, 0},
                                         draw_tool::DrawConfig{0, 8, 0}}) {
    SCOPED_TRACE(c.Name());
    ASSERT_TRUE(draw_tool::StartDrawing(c));
    plat::PresentedFrame frame;
    ASSERT_TRUE(draw_tool::DrawCard("ranking", &frame));
    ASSERT_EQ(frame.width, 640);
    plat::WritePngFile(PictureFolder(*m_dir) + "/ranking-" + c.Name() + ".png", frame.pixels.data(), 640, 480);
    // Titles, rows of both tables, the hint under the last row and the panel.
    EXPECT_GT(Marked(frame, 16, 8, 270, 16), 50);
    EXPECT_GT(Marked(frame, 340, 8, 270, 16), 50);
    EXPECT_GT(Marked(frame, 16 + 16, 8 + 16 * 6, 16, 16), 5);   // place 6 of the score table
    EXPECT_GT(Marked(frame, 16, 8 + 16 * 21, 270, 16), 50);      // the genre-switch hint
    EXPECT_GT(Marked(frame, 16, 384, 200, 80), 200);             // the panel
    draw_tool::StopDrawing();
  }
}

// The columns of a table row (row 0 the title) where two pictures of the window
// differ: the ink of that row's text.
std::vector<int> InkColumns(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, int width,
                            int row) {
  std::vector<int> columns;
  for (int x = 0; x < width; ++x)
    for (int y = 16 * row; y < 16 * row + 16; ++y)
      if (with[static_cast<size_t>(y) * width + x] != without[static_cast<size_t>(y) * width + x]) {
        columns.push_back(x);
        break;
      }
  return columns;
}

// The first inked column at or after `from` and before `to`, or -1.
int FirstInk(const std::vector<int>& columns, int from, int to) {
  for (int x : columns)
    if (x >= from && x < to) return x;
  return -1;
}

// Where the window puts each part of a row: the place at x + 16, the name at x + 64,
// and the value right-aligned on the first entry's digits, 16 dots a digit, from
// x + 144 when it has as many digits as the first; a clear time from x + 144. The
// window's own picture without the entries gives the ink of each row; a text's
// first ink lies within half a cell of its column (a glyph's own left bearing).
TEST_F(RankingWindow, PlacesNamesAndValuesStandInTheirColumns) {
  Start(0);
  ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 1, 1, 0, 0));
  ModeManager.m_nPlayCategory = cEdSystem::kStory;
  const int x = 100, y = 40, w = 272, h = 352;
  struct Row {
    int place, value;
    int valueColumn;  // relative to x
  };
  auto picture = [&](int genre, const std::vector<Row>& rows, bool used) {
    cRankingTable table;
    for (const Row& r : rows) {
      cRankingEntry& e = table.Entries.At(r.place - 1);
      e.bUsed = used;
      e.strName = "ABC";
      e.nValue = r.value;
    }
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
    table.DrawWindow(&BackBuffer, x, y, genre, -1);
    return ReadPixels(&BackBuffer, x, y, w, h);
  };
  struct Case {
    const char* what;
    int genre;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      // W = 5: a 3-digit value two digits in, a 1-digit one four.
      {"score", 0, {{1, 12345, 144}, {2, 300, 176}, {10, 7, 208}}},
      // The first place's width counts, not the widest: W = 1.
      {"a short first value", 0, {{1, 5, 144}, {2, 1234, 96}}},
      {"clear time", 2, {{1, 12345, 144}, {3, 7, 144}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> with = picture(c.genre, c.rows, true), without = picture(c.genre, c.rows, false);
    for (const Row& r : c.rows) {
      SCOPED_TRACE(r.place);
      const std::vector<int> ink = InkColumns(with, without, w, r.place);
      ASSERT_FALSE(ink.empty());
      const int place = FirstInk(ink, 0, 64), name = FirstInk(ink, 64, 96);
      EXPECT_GE(place, 16);
      EXPECT_LT(place, 16 + 8);
      EXPECT_GE(name, 64);
      EXPECT_LT(name, 64 + 8);
      // Nothing between the name and the value, and the value from its column.
      EXPECT_EQ(FirstInk(ink, 112, std::max(112, r.valueColumn)), -1);
      const int value = FirstInk(ink, std::min(112, r.valueColumn), w);
      EXPECT_GE(value, r.valueColumn);
      EXPECT_LT(value, r.valueColumn + 8);
    }
    // A place that holds nothing stays blank.
    EXPECT_TRUE(InkColumns(with, without, w, 20).empty());
  }
}

TEST_F(RankingWindow, ThePanelShowsOnlyTheEnabledGenresAndNothingWithoutThem) {
  Start(0);
  ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 1, 1, 0, 0));
  ModeManager.m_nPlayCategory = cEdSystem::kChallenge;
  StageData.RankGenres.assign(5, 1);
  cEdRankSetting& s = SystemData.RankSettings.At(cEdSystem::kChallenge);
  s.bEnable = 1;
  s.Genres.Fill(0);
  const uint32_t bg = BackValue(28);
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
  DrawResultPanel(&BackBuffer, 100, 100, cVector<int>{0, 0, 0, 0, 0});
  EXPECT_EQ(CountNot(ReadPixels(&BackBuffer, 0, 0, 640, 480), bg), 0);
  // One genre: one row, 16 dots high; the marker of every ranked genre stacks from the top.
  s.Genres[3] = 1;
  DrawResultPanel(&BackBuffer, 100, 100, cVector<int>{-1, -1, -1, 4, -1});
  EXPECT_GT(CountNot(ReadPixels(&BackBuffer, 100, 100, 200, 16), bg), 20);
  EXPECT_EQ(CountNot(ReadPixels(&BackBuffer, 100, 120, 200, 30), bg), 0);
  // A short ranks list is read only as far as it goes.
  DrawResultPanel(&BackBuffer, 100, 100, cVector<int>{});
}

// The window's hint of the genre key (text 24) stands under the last place only
// where the key changes the genre: two or more of the five genres ranked. Flags
// beyond the five are no genre the key reaches.
TEST_F(RankingWindow, TheGenreKeysHintShowsOnlyWhereTheKeyChangesTheGenre) {
  Start(0);
  ASSERT_TRUE(InitGameFonts(SJ("ＭＳ ゴシック"), 1, 1, 0, 0));
  ModeManager.m_nPlayCategory = cEdSystem::kStory;
  cEdRankSetting& s = SystemData.RankSettings.At(cEdSystem::kStory);
  // The hint's row as drawn, with the project's hint or with none.
  auto hintRow = [](const std::string& hint) {
    SystemData.Texts.At(24) = hint;
    DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 28);
    cRankingTable().DrawWindow(&BackBuffer, 100, 40, 0, -1);
    return ReadPixels(&BackBuffer, 100, 40 + 16 * 21, 272, 16);
  };
  const std::string hint = SystemData.Texts.At(24);
  ASSERT_FALSE(hint.empty());
  struct Case {
    int enable;
    cVector<uint8_t> genres;
    bool hint;
  };
  const Case cases[] = {{1, {1, 0, 1, 0, 0}, true},
                        {1, {1, 0, 0, 0, 0}, false},
                        {1, {1, 0, 0, 0, 0, 1, 1}, false},
                        {1, {0, 0, 0, 0, 1, 1, 1}, false},
                        {0, {1, 1, 1, 1, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.genres.begin(), c.genres.end())));
    s.bEnable = c.enable;
    s.Genres = c.genres;
    EXPECT_EQ(hintRow(hint) != hintRow(""), c.hint);
  }
  SystemData.Texts.At(24) = hint;
}

}  // namespace
