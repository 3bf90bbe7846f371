#pragma once
#include <utility>
#include <vector>

#include "app/sound/sound_requests.h"
#include "app/svc/window_requests.h"

// The music the game asks the window for, caught while a test installs
// CaptureMusicRequests as the sound request sender: (kind, number) each.
using cMusicRequests = std::vector<std::pair<plat::WPARAM, plat::LPARAM>>;

inline cMusicRequests& MusicRequests() {
  static cMusicRequests requests;
  return requests;
}

inline plat::LRESULT CaptureMusicRequests(plat::HWND, plat::UINT message, plat::WPARAM kind, plat::LPARAM number) {
  if (message == WM_PLAY_BGM) MusicRequests().emplace_back(kind, number);
  return 0;
}
