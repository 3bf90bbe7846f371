/*
 * Saves a window placement with a negative X, dumps the file through the data tool in-process and
 * checks that every stored field is printed as stored. It then cuts the 32-byte file to 20 bytes
 * and checks that the dump exits 1 with text on the error stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/window_data.h"
#include "tests/support/dump_text.h"
#include "tests/support/temp_dir.h"
#include "tools/data_tool/data_tool.h"

namespace {

TEST(ShellKinds, WindowPlacementIsDumpedAsStoredAndTruncatedFilesAreRefused) {
  cTempDir dir;
  cWindowData w;
  w.Set(-20, 50, 640, 480, 1);
  ASSERT_EQ(w.Save("Window.dat"), 1);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunDataTool({"dump", "Window.dat"}, DataKinds(), out, err), 0);
  std::string text = TakeTempFileText(out);
  TakeTempFileText(err);
  for (const char* line : {"m_nX = -20", "m_nY = 50", "m_nWidth = 640", "m_nHeight = 480", "m_bMaximised = 1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  auto bytes = dir.Read("Window.dat");
  ASSERT_EQ(bytes.size(), 32u);
  // Keeping 20 of the 32 bytes leaves the file short of its last fields, so the dump below must
  // refuse it rather than print the part it could read.
  bytes.resize(20);
  dir.Write("cut/Window.dat", bytes);
  out = std::tmpfile();
  err = std::tmpfile();
  EXPECT_EQ(RunDataTool({"dump", "cut/Window.dat"}, DataKinds(), out, err), 1);
  TakeTempFileText(out);
  EXPECT_FALSE(TakeTempFileText(err).empty());
}

}  // namespace
