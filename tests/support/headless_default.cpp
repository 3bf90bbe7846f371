// The test programs run headless unless told otherwise, as CTest runs them: a test
// program started by hand would otherwise open real dialogs and wait for a person,
// or meet a display where its tests expect none. KORVANE_HEADLESS set to anything
// (0 to watch the windows) is left as it is.
#include <cstdlib>

#include "platform/test_controls.h"

namespace {

bool HeadlessUnlessToldOtherwise() {
  if (std::getenv("KORVANE_HEADLESS")) return false;
  setenv("KORVANE_HEADLESS", "1", 0);
  plat::ReloadTestControls();
  return true;
}

// Set before main, so that every test and every program a test starts sees it.
[[maybe_unused]] const bool kHeadlessByDefault = HeadlessUnlessToldOtherwise();

}  // namespace
