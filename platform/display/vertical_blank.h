#pragma once
#include <cstdint>

// The display's vertical blank, which a present with vsync waits for. There is no
// real one to wait for here (the frame goes to a window or a capture), so the
// blanks are those of a display refreshing at its rate since the program started,
// on the game's clock (the virtual one in tests).
namespace plat {

// The first blank after `now` (TimeGetTime's milliseconds) of a display refreshing
// hz times a second (60 for a rate of 0 or less).
uint32_t NextVerticalBlank(uint32_t now, int hz);

// Sleeps until that blank.
void WaitForVerticalBlank(int hz);

}  // namespace plat
