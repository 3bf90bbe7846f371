#pragma once
#include <string>

// The desktop's display going away under the game (its X server ended, or the
// connection to it broke). Nothing can be shown any more and the window system's
// library would end the process from inside itself, running the globals'
// destructors under threads that still use them: instead the loss is told and the
// process ends at once with exit code 1. Files are written through a temporary
// file and a rename, so a write cut short leaves the old file.
namespace plat {

// Tells of the loss (the display's name, such as ":0"); called once, on the thread
// that met it, just before the process ends. The upper floors install theirs (the
// report log); without one the line goes to standard error alone.
using DisplayLostNotice = void (*)(const std::string& displayName);
void SetDisplayLostNotice(DisplayLostNotice notice);

// Takes over the window system's handling of a lost connection; called before the
// video device starts and again once it has started (the media library may put a
// handler of its own in place meanwhile).
void WatchDisplayConnection();

}  // namespace plat
