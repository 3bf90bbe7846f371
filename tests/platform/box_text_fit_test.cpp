// The desktop's box breaks no lines itself: the game breaks them to fit the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/box_text_fit.h"

namespace {

TEST(BoxTextFit, LinesAreBrokenAtBlanksToFitAndGivenBreaksStay) {
  const struct {
    std::string text;
    int columns;
    std::string fitted;
  } cases[] = {
      {"short line", 20, "short line"},
      {"the game window cannot be made", 12, "the game\nwindow\ncannot be\nmade"},
      {"one\ntwo three four", 9, "one\ntwo three\nfour"},
      // A word longer than a line is cut inside.
      {"abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
      // A character outside ASCII takes two columns, and is never split.
      {"\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC ok", 4, "\xE3\x82\xA8\xE3\x83\xA9\n\xE3\x83\xBC\nok"},
      {"many   blanks here", 8, "many\nblanks\nhere"},
      {"untouched", 0, "untouched"},
      {"", 10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
    EXPECT_EQ(plat::FitBoxLines(c.text, c.columns), c.fitted);
  }
}

}  // namespace
