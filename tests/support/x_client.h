#pragma once
#include <string>
#include <vector>

// Another program on an X server of the test's own, doing to the game's window
// what any client may: destroying it, or putting it into a window of its own and
// destroying that one (which takes the game's window with it). Each returns once
// the server has done it; false when the display cannot be opened or the server
// refused a request. `window` is an id as xdotool prints it.
bool DestroyWindowOf(const std::string& display, const std::string& window);
bool DestroyParentOf(const std::string& display, const std::string& window);
// Moves the window, then destroys it at once: its owner reads of the move only
// after the window is gone.
bool MoveThenDestroyWindowOf(const std::string& display, const std::string& window);

// The shown windows among the root window's children, as ids xdotool prints
// (every client's: the game's, a box's, another program's).
std::vector<std::string> ShownTopWindows(const std::string& display);

// The window's size as the server has it; false when it has no such window.
bool ServerWindowSize(const std::string& display, const std::string& window, int* width, int* height);
// Its place too: the top-left corner in its parent's coordinates (the screen's,
// for a top-level window on a server without a window manager).
bool ServerWindowRect(const std::string& display, const std::string& window, int* x, int* y, int* width,
                      int* height);

// The id (as xdotool prints it) of a shown window at the top of the display whose
// title is `title` (UTF-8, as the window names itself); empty while there is none.
// Found by title: the desktop's box of a helper process names no process.
std::string ShownWindowTitled(const std::string& display, const std::string& title);

// Requests about `window` sent from a connection of their own, `times` over, which
// the server refuses when it has no such window (or, for kResizeToNothing, for
// its size): the process's own error handler (the game's, when it runs in
// this process) hears each refusal. Returns once the server has answered them.
enum class eRefusedRequest { kMap, kDestroy, kResizeToNothing };
bool SendRequests(const std::string& display, eRefusedRequest request, unsigned long window, int times = 1);

// The X protocol's error code for a window that does not exist.
constexpr int kXBadWindow = 3;
