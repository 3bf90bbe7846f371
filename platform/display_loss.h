#pragma once
#include <string>

// The desktop's display going away under the game (its X server ended, or the
// connection to it broke). Nothing can be shown any more and the window system's
// library would end the process from inside itself, running the globals'
// destructors under threads that still use them: instead the loss is told and the
// process ends at once with exit code 1. Files are written through a temporary
// file and a rename, so a write cut short leaves the old file.
//
// A request the X server refuses (a protocol error: a window size it cannot take,
// say) is no loss: the window system's library would end the process for it all
// the same, unsaid. It is told instead, and the game goes on. A request refused
// because another program destroyed the game window (or a window it was put into)
// is part of that window's loss (below), never a refusal to tell.
namespace plat {

// Tells of the loss (the display's name, such as ":0"); called once, on the thread
// that met it, just before the process ends. The upper floors install theirs (the
// report log); without one the line goes to standard error alone.
using DisplayLostNotice = void (*)(const std::string& displayName);
void SetDisplayLostNotice(DisplayLostNotice notice);

// Tells of a refused request (the whole line, "the X server refused a request
// ..."); called on the thread whose request was refused, from inside the window
// system's library: it may not use the display. The first few are told, then one
// line saying that later ones are not; without a notice they go to standard error.
using DisplayErrorNotice = void (*)(const std::string& text);
void SetDisplayErrorNotice(DisplayErrorNotice notice);
// How many refused requests are told one by one.
constexpr int kDisplayErrorsTold = 20;

// The game window's own resources on the X server: the window, and the picture its
// frames are put into, which goes with it. A request refused on one of them with
// the error that says it no longer exists (`goneError`: BadWindow, BadDrawable,
// the Render extension's BadPicture) is no refusal to tell: another program
// destroyed the window, which GameWindowGoneSeen() then says, and the window
// thread ends the game for it. A new window forgets the last one's resources.
void WatchGameWindowResource(unsigned long id, int goneError);
void ForgetGameWindowResources();
bool GameWindowGoneSeen();

// While the game window's resources are watched, every other refused request is
// held rather than told: the window system's library asks about windows it only
// read of in the window's events (its parent, say), and once the window is gone
// such a request names a window that never was the game's, or none at all. Only
// the window thread can ask whether the window still stands; it settles what is
// held once it knows: the window gone, they were part of its end and are dropped;
// else they are told (as above). Held refusals beyond the number told are counted,
// not kept.
bool RefusalsHeld();
void SettleHeldRefusals(bool windowGone);

// Takes over the window system's handling of a lost connection and of refused
// requests; called before the video device starts and again once it has started
// (the media library may put handlers of its own in place meanwhile).
void WatchDisplayConnection();

}  // namespace plat
