#pragma once

// How the game takes the Unix signals of a desktop session. SIGTERM, SIGINT
// (Ctrl-C) and SIGHUP (the terminal that started it was closed) become a close
// request for the game window, taken by the window thread's event pump: the game
// closes in order, exit code 0. SIGPIPE is ignored: a write to a standard error
// whose reader has gone is dropped and play goes on.
namespace plat {

void InstallTerminationHandler();
// Takes the close request (the pump turns it into WM_CLOSE).
bool TakeTerminationRequest();
// Whether a close request has come and not been taken yet (a wait that is not the
// pump's, such as a box before the window exists, ends on it).
bool TerminationRequested();

}  // namespace plat
