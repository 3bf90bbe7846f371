/*
 * Checks the frame-capture feature: first the parsing of a comma-separated frame list, then a run
 * that installs a capture for two frame numbers, submits three small frames and removes the
 * capture. The second test needs the frame-number reset before reading the submitted count, so the
 * listed numbers line up with the frames it submits.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/display/frame_capture.h"
#include "platform/present_slot.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FrameCapture, ParsesTheFrameList) {
  // The input shows the parsing rules: the result is sorted, the repeated 60 appears once, and the
  // non-number "x", the zero and the negative entry are all dropped.
  EXPECT_EQ(plat::ParseFrameList("60,1,x,0,-3,60,120"), (std::vector<uint64_t>{1, 60, 120}));
  EXPECT_TRUE(plat::ParseFrameList("").empty());
}

TEST(FrameCapture, WritesTheListedFramesAsPng) {
  cTempDir dir(false);
  // Frames numbered by their count, as before the game's frame step numbers them.
  plat::SetFrameNumber(0);
  // first is the number the next submitted frame will get.
  const uint64_t first = plat::SubmittedFrameCount() + 1;
  // Only three frames follow, so first + 5 is never reached; only first + 1 should produce a file.
  plat::InstallFrameCapture(dir.Path() + "/dump", {first + 1, first + 5});
  std::vector<uint32_t> pixels(4 * 3, 0x00FF8000);
  for (int i = 0; i < 3; ++i) plat::SubmitFrame(pixels.data(), 4, 3);
  plat::RemoveFrameCapture();
  char name[64];
  // Frame numbers are zero-padded to six digits in the file name.
  std::snprintf(name, sizeof name, "dump/frame-%06llu.png", static_cast<unsigned long long>(first + 1));
  ASSERT_TRUE(dir.Exists(name));
  std::vector<unsigned char> png = dir.Read(name);
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with one byte and then the letters "PNG", so bytes 1 to 3 are checked.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  std::snprintf(name, sizeof name, "dump/frame-%06llu.png", static_cast<unsigned long long>(first));
  // The first submitted frame was not in the list, so no file may exist for it.
  EXPECT_FALSE(dir.Exists(name));
}

}  // namespace
