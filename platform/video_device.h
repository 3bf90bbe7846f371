#pragma once
#include <string>

// The video device (SDL's video) on the display the environment names, for the
// game window (window.h, whose StartVideo opens it for the shell). The X display
// is looked at first, on a connection of its own: one that cannot be opened is
// named with the reason (the library says only that it could not), and on a
// server of several screens the device keeps to the one DISPLAY names. The
// library is asked for the drivers of the named displays alone, so that their
// failure is theirs, never a fall-back on a driver that shows nothing. On the
// window thread.
namespace plat {

// Opens the device; false with the reason (a sentence) when it cannot be.
bool OpenVideoDevice(std::string& why);
bool VideoDeviceOpen();
// Closes the device, unless a window another program destroyed is still in it:
// the library would hand that window back as it closes, hiding it first, and could
// wait for ever; then it is left to the end of the process.
void CloseVideoDevice(bool lostWindowKept);

// "; the display :0 shows 8 bits a pixel (PseudoColor)" for the X display the
// device was opened on; empty off X. Said with a window that could not be made.
std::string DisplayDepthText();

}  // namespace plat
