#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What an X screen shows, for the tests that check the game's picture on a real
// display: a connection of its own to the display, closed again before returning.
namespace plat {

// The root window's pixels (XRGB8888, rows top-down) and the screen's size; false
// when the display cannot be opened or its root is not TrueColor of 24 or 32 bits
// (8 a channel) or of 30 (10 a channel, of which the top 8 are given).
bool GrabScreen(const std::string& display, std::vector<uint32_t>& xrgb, int* width, int* height);

// Whether the display's server has the named extension (e.g. "RENDER").
bool DisplayHasExtension(const std::string& display, const std::string& name);

}  // namespace plat
