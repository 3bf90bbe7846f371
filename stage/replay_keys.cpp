/*
 * Lets F1 or F2 during recorded play ask for the current or previous input log to be saved,
 * through a sender registered with SetFileRequestSender. An empty log gets a refusal sound
 * instead, limited by a frame cooldown.
 */
#include "stage/replay_keys.h"

#include <atomic>

#include "app/svc/mode_manager.h"
#include "app/sound/sound_effects.h"
#include "app/svc/window_requests.h"
#include "data/project_globals.h"
#include "platform/key_state.h"

int ReplayBuzzCooldown = 0;

namespace {

std::atomic<FileRequestSender> gFileRequestSender{nullptr};

constexpr int kBuzzFrames = 60;
constexpr int kSoundRefusal = 3;

}  // namespace

void SetFileRequestSender(FileRequestSender send) { gFileRequestSender.store(send); }

// With no sender registered, nothing is sent and the result is 0.
int SendFileRequest(plat::UINT message, plat::WPARAM wParam) {
  FileRequestSender send = gFileRequestSender.load();
  return send ? send(message, wParam) : 0;
}

int CheckReplaySaveKeys() {
  if (ModeManager.m_nPlayKind == kPlayKindReplay || !SystemData.bRecordReplay) return 0;
  if (ReplayBuzzCooldown > 0) --ReplayBuzzCooldown;
  // The keyboard itself, not the key configuration: these keys are the game's own.
  int attempt;
  if (plat::IsKeyDown(plat::VK_F1))
    attempt = 0;
  else if (plat::IsKeyDown(plat::VK_F2))
    attempt = 1;
  else
    return 0;
  const cInputLog& log = attempt == 0 ? LogCur : LogPrev;
  // An empty log buzzes at most once per kBuzzFrames calls while the key stays held.
  if (!log.HasFrames()) {
    if (ReplayBuzzCooldown <= 0) {
      PlaySE(kSoundRefusal);
      ReplayBuzzCooldown = kBuzzFrames;
    }
    return 0;
  }
  PlaySE(kSeConfirm);
  SendFileRequest(WM_SAVE_REPLAY, static_cast<plat::WPARAM>(attempt));
  // Returning 1 makes Play end the frame before counting it.
  return 1;
}
