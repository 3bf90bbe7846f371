#pragma once

// The game window as in-process tests stand it in: a window of the calling thread
// in hMainWnd, which the error paths ask to close, and a run that starts without
// failures, as WinMain starts one. CloseStandInWindow forgets the window again.
void OpenStandInWindow();
void CloseStandInWindow();
