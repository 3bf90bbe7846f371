/*
 * Carries sound requests from any thread to the game window and plays them there. Senders post or
 * send WM_PLAY_SE and WM_PLAY_BGM after a trace event, and the window side calls DS_Play or the
 * music player. SetUpSoundTable sizes both sound tables and fills the descriptors that loading
 * reads.
 */
#include "app/sound/sound_requests.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "app/base/play_trace.h"
#include "app/base/shell_globals.h"
#include "app/sound/music_player.h"
#include "app/sound/sound_effects.h"

namespace {
std::atomic<WindowSendFunction> gSoundRequestSender{nullptr};

void SetSoundFileName(char (&dst)[260], const std::string& src) { std::snprintf(dst, sizeof dst, "%s", src.c_str()); }
}  // namespace

void SetSoundRequestSender(WindowSendFunction send) { gSoundRequestSender.store(send); }

plat::LRESULT SendSoundRequest(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_PLAY_SE)
    PlayTraceEvent("se", {{"n", static_cast<long long>(wParam)}});
  else if (message == WM_PLAY_BGM)
    PlayTraceEvent("bgm", {{"kind", static_cast<long long>(wParam)}, {"n", static_cast<long long>(lParam)}});
  // With a sender installed, the request is sent and its result returned; otherwise it is posted
  // and 0 is returned without waiting.
  if (WindowSendFunction send = gSoundRequestSender.load()) return send(hMainWnd, message, wParam, lParam);
  plat::PostMessage(hMainWnd, message, wParam, lParam);
  return 0;
}

plat::LRESULT PlaySE(int n) { return SendSoundRequest(WM_PLAY_SE, static_cast<plat::WPARAM>(n), 0); }

void PlayProjectSE(int16_t n) {
  if (n == 0) return;
  SendSoundRequest(WM_PLAY_SE, static_cast<plat::WPARAM>(n + 16), 0);
}

void OnPlaySoundEffectRequest(plat::WPARAM entry) { DS_Play(SoundTable.At(static_cast<int>(entry)), 0); }

void OnMusicRequest(int kind, int number, const std::string& fileName, int loop) {
  if (kind >= 0 && kind <= 3) {
    if (number == 0) {
      BgmPlayer.Stop();
      return;
    }
    BgmPlayer.SetTrack(kind, fileName.c_str());
    BgmPlayer.Play(0, kind, loop, 1);
  } else if (kind == 4) {
    // Kind 4 records its file even when number 0 only stops playback; kinds 0 to 3 leave their
    // track unchanged then.
    BgmPlayer.SetTrack(4, fileName.c_str());
    if (number == 0) {
      BgmPlayer.Stop();
    } else {
      BgmPlayer.Play(0, 4, loop, 1);
    }
  }
}

void SetUpSoundTable(const std::vector<std::string>& systemFiles, const std::vector<std::string>& databaseFiles) {
  // Entries from 17 on take databaseFiles[i - 16], so element 0 gets no entry. With 5 names, the
  // table has 21 entries, with 17 to 20 from names 1 to 4; with 0 or 1 name, it holds only the 17
  // system entries.
  int count = std::max(static_cast<int>(databaseFiles.size()) + 16, kSystemSoundCount);
  SoundTable.assign(static_cast<size_t>(count), DSSOUNDDATA());
  SoundInfoTable.assign(static_cast<size_t>(count), DSSOUNDINFO());
  for (int i = 0; i < count; ++i) {
    DSSOUNDINFO& info = SoundInfoTable[static_cast<size_t>(i)];
    if (i < kSystemSoundCount) {
      if (i < static_cast<int>(systemFiles.size()))
        SetSoundFileName(info.szFileName, systemFiles[static_cast<size_t>(i)]);
    } else {
      SetSoundFileName(info.szFileName, databaseFiles[static_cast<size_t>(i - 16)]);
    }
    info.nBufferCount = 1;
    info.nVolume = 0;
    info.bFlag = 1;
  }
}
