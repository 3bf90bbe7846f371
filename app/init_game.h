#pragma once
#include <string>

// How a start ended: every step done; the player closed the game while a step
// waited for them or for a load (an orderly end, nothing said); or a step failed
// (said).
enum class eStart { kStarted, kClosed, kFailed };

// Loads the project and sets up the engine services in their fixed order (on the
// window thread, after the game window exists). Anything but kStarted ends the program.
eStart InitGame(const std::string& commandLine, int showCommand);
// Releases the engine services; safe after a partial start-up.
void UnInitGame();
