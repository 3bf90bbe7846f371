// A message window: its set-up with the expansion of its text, the text's own
// surface, its place on the screen by position mode, its timed end, its opening
// and the rising icons.
#include "chara/palette_icon.h"
#include "stage/message.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/base/int_range.h"
#include "app/base/shell_globals.h"
#include "chara/chara.h"
#include "chara/object.h"
#include "draw/dd_blit.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
#include "draw/sys_bmp_table.h"
#include "draw/video_memory.h"
#include "platform/messages.h"
#include "stage/message_text.h"
#include "stage/stage_scene.h"

namespace {

// Keeping a window inside the screen never lets its top rise above this band.
constexpr int kStatusBarHeight = 20;

// Truncated toward zero and held inside int; a value that is not a number goes
// below the range, as positions off the top and left do.
int TruncToIntNanLow(double v) {
  // Values past either end and infinities go to that end: 3e9 gives INT_MAX, and -1e12 gives
  // INT_MIN.
  if (!(v > INT_MIN && v < INT_MAX)) return v > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(v);
}

double PlayScrollX() { return PlayAxisX().m_dPos; }
double PlayScrollY() { return PlayAxisY().m_dPos; }

// Modes 1 to 3 follow the character that ran the command, 4 to 6 the player:
// above it, below it, centred on it.
bool FollowsChara(int mode) { return mode >= 1 && mode <= 6; }

}  // namespace

cMessage::cMessage(int kind, const char* text, int iconKind, int iconNumber, int iconOption, int positionMode,
                   int blockX, int blockY, int offsetX, int offsetY, int keepInside, int fixed, int displayMode,
                   int displayTime, int countsWhileHeld, int chara, int noOpening, int expand, int refresh,
                   int refreshPeriod, int window, int hasId, int id) {
  // Forwards with keepSurface 0, so a new message always makes a surface of its own.
  Set(kind, text, iconKind, iconNumber, iconOption, positionMode, blockX, blockY, offsetX, offsetY, keepInside, fixed,
      displayMode, displayTime, countsWhileHeld, chara, noOpening, expand, refresh, refreshPeriod, window, hasId, id, 0);
}

cMessage::~cMessage() { ReleaseSurface(); }

void cMessage::Set(int kind, const char* text, int iconKind, int iconNumber, int iconOption, int positionMode,
                   int blockX, int blockY, int offsetX, int offsetY, int keepInside, int fixed, int displayMode,
                   int displayTime, int countsWhileHeld, int chara, int noOpening, int expand, int refresh,
                   int refreshPeriod, int window, int hasId, int id, int keepSurface) {
  m_nKind = kind;
  m_nIconKind = iconKind;
  m_nIconNumber = iconNumber;
  m_nIconOption = iconOption;
  m_nPositionMode = positionMode;
  m_nBlockX = blockX;
  m_nBlockY = blockY;
  m_nOffsetX = offsetX;
  m_nOffsetY = offsetY;
  m_bKeepInside = keepInside;
  m_bFixed = fixed;
  m_nDisplayMode = displayMode;
  m_nDisplayTime = displayTime;
  m_bCountsWhileHeld = countsWhileHeld;
  m_nChara = chara;
  m_bExpand = expand;
  m_bRefresh = refresh;
  m_nRefreshPeriod = refreshPeriod;
  m_bWindow = window;
  m_bHasId = hasId;
  m_nId = id;
  // Taken position, opening progress and the end flag are reset, so a message set again starts
  // over.
  m_bPositionTaken = 0;
  m_dOpening = 0.0;
  m_bEnded = 0;

  // The unexpanded template is kept so that Refresh can expand it again later. A null text counts
  // as empty.
  m_strText = m_strTemplate = text ? text : "";
  if (m_bExpand) ExpandMessageVariables(m_strText);
  if (m_nKind == kText) {
    Measure();
  } else {
    // Icon kinds are a fixed 16 by 16, the size Draw blits them at.
    m_nWidth = m_nHeight = 16;
  }
  // Only a message that waits for a key opens gradually, and noOpening turns that off.
  m_bOpening = displayMode == kUntilKey && noOpening == 0 ? 1 : 0;
  // Icon kinds need no text surface, so any old one is freed.
  if (m_nKind != kText) {
    ReleaseSurface();
    return;
  }
  // A kept surface must still fit the text: one of another size is made anew.
  if (!keepSurface || !m_lpSurface || m_lpSurface->nWidth != m_nWidth || m_lpSurface->nHeight != m_nHeight) {
    ReleaseSurface();
    // On failure m_lpSurface stays null and nothing is rendered; Draw then shows no text for this
    // message.
    if (!CreateSurface()) return;
  }
  Render(m_lpSurface);
}

void cMessage::Measure() { MeasureMessageText(m_strText, &m_nWidth, &m_nHeight); }

bool cMessage::CreateSurface() {
  // DirectDraw keeps a text surface in system memory when video memory runs short.
  const int memKind = NewSurfaceWantsSystemMemory() ? DDMEMKIND_SYSTEM : DDMEMKIND_VIDEO;
  // When the add fails, the last entry of Off_Msg is removed and the main window is asked to
  // close.
  if (!DDAddSurfaceToList(Off_Msg, MsgInfo, m_nWidth, m_nHeight, 1, memKind, DTMEMORYTYPE_VIDEO_RT, 0)) {
    DDRemoveSurfaceFromList(Off_Msg, MsgInfo, &Off_Msg.back());
    m_lpSurface = nullptr;
    plat::PostMessage(hMainWnd.load(), plat::WM_CLOSE, 0, 0);
    return false;
  }
  m_lpSurface = &Off_Msg.back();
  return true;
}

void cMessage::ReleaseSurface() {
  if (!m_lpSurface) return;
  // The list may have been emptied under it (a stage set-up releases every message surface).
  DDRemoveSurfaceFromList(Off_Msg, MsgInfo, m_lpSurface);
  m_lpSurface = nullptr;
}

void cMessage::Render(DDSURFACEDATA* surface) {
  if (!surface) return;
  Font& font = Fonts[1];
  if (m_bWindow) {
    // Window mode draws the text with its frame. Otherwise the surface is cleared to transparent
    // first, and the text goes at (1,1), inside the 2 pixels MeasureMessageText adds to each
    // side's extent.
    font.DrawTextWindow(surface, 1, 1, 0, 0, m_strText.c_str());
    return;
  }
  DDFillSurfaceTransparent(surface);
  font.Draw(surface, 1, 1, m_strText.c_str());
}

void cMessage::Refresh() {
  std::string text = m_strTemplate;
  ExpandMessageVariables(text);
  // An unchanged expansion costs no measuring or drawing. Only a change of size makes a new
  // surface.
  if (text == m_strText) return;
  m_strText = text;
  Measure();
  if (!m_lpSurface || m_lpSurface->nWidth != m_nWidth || m_lpSurface->nHeight != m_nHeight) {
    ReleaseSurface();
    if (!CreateSurface()) return;
  }
  Render(m_lpSurface);
}

bool cMessage::CalcPosition(int& x, int& y) {
  const int w = m_nWidth, h = m_nHeight;
  const int mode = m_nPositionMode;
  if (FollowsChara(mode)) {
    const cChara* c = FindLiveChara(m_nChara);
    // A followed character that is gone gives false, and Draw ends the message.
    if (!c) return false;
    const int left = TruncToIntNanLow(c->m_dX - c->m_nDrawOffsetX - TruncToIntNanLow(PlayScrollX()));
    const int top = TruncToIntNanLow(c->m_dY - c->m_nDrawOffsetY - TruncToIntNanLow(PlayScrollY()));
    // The window is centred on the character's drawn box: left 100, draw width 32 and window 64
    // give 100 + 16 - 32 = 84.
    x = ClampToInt(int64_t{left} + c->m_nDrawWidth / 2 - w / 2 + m_nOffsetX);
    // Modes 1 and 4 give 0, 2 and 5 give 1, and 3 and 6 give 2.
    const int place = (mode - 1) % 3;  // 0 above, 1 below, 2 centred
    if (place == 0) y = ClampToInt(int64_t{top} - h + m_nOffsetY);
    else if (place == 1) y = ClampToInt(int64_t{top} + c->m_nDrawHeight + 1 + m_nOffsetY);
    else y = ClampToInt(int64_t{top} + c->m_nDrawHeight / 2 - h / 2 + m_nOffsetY);
    return true;
  }
  if (mode == 7) {
    // Mode 7 places the window on a 32-pixel block grid of the screen. Mode 8 places it on stage
    // blocks, shifted by the axis margin and by the scroll.
    x = ClampToInt(int64_t{m_nBlockX} * 32 + m_nOffsetX);
    y = ClampToInt(int64_t{m_nBlockY} * 32 + m_nOffsetY);
  } else if (mode == 8) {
    x = TruncToIntNanLow((double(m_nBlockX) + PlayAxisX().m_nMargin) * 32 + m_nOffsetX - PlayScrollX());
    y = TruncToIntNanLow((double(m_nBlockY) + PlayAxisY().m_nMargin) * 32 + m_nOffsetY - PlayScrollY());
  } else {
    // Any other mode centres the window on the 640 by 480 screen: a width of 100 gives x = 270.
    x = ClampToInt(int64_t{320} - w / 2 + m_nOffsetX);
    y = ClampToInt(int64_t{240} - h / 2 + m_nOffsetY);
  }
  return true;
}

int cMessage::Draw(DDSURFACEDATA* target, int held) {
  // Gives 1 when the message has ended (already ended, timed out, or lost its character), freeing
  // the surface, and 0 otherwise.
  if (m_bEnded) return 1;
  if (m_nDisplayMode == kTimedDisplay) {
    // A held frame counts down only for messages that count while held; otherwise it just checks
    // whether the time is already below 0.
    if ((m_bCountsWhileHeld || !held) ? CountDownFrame(m_nDisplayTime) : m_nDisplayTime < 0) {
      ReleaseSurface();
      return 1;
    }
  }
  const cStageScene* scene = StageScene();
  // Re-expanded every m_nRefreshPeriod play frames: period 30 refreshes at frames 0, 30, 60. A
  // period of 0 is excluded, since the modulo would divide by zero.
  if (m_bRefresh && m_bExpand && m_nRefreshPeriod != 0 && m_nKind == kText && scene &&
      scene->m_nPlayFrames % m_nRefreshPeriod == 0)
    Refresh();

  int x = 0, y = 0;
  if (!CalcPosition(x, y)) {
    ReleaseSurface();
    return 1;
  }
  const int mode = m_nPositionMode;
  // A fixed window that follows something, or sits in mode 8, keeps the screen place it first got.
  if (m_bFixed && (FollowsChara(mode) || mode == 8)) {
    if (!m_bPositionTaken) {
      m_nTakenX = x;
      m_nTakenY = y;
      m_bPositionTaken = 1;
    }
    x = m_nTakenX;
    y = m_nTakenY;
  } else if (!m_bFixed && (mode == 0 || mode == 7)) {
    // The window stays where it opened on the stage and scrolls with it.
    if (!m_bPositionTaken) {
      // The first screen place is stored as a stage place by adding the scroll, then turned back
      // to a screen place on each frame.
      m_nTakenX = ClampToInt(int64_t{x} + TruncToIntNanLow(PlayScrollX()));
      m_nTakenY = ClampToInt(int64_t{y} + TruncToIntNanLow(PlayScrollY()));
      m_bPositionTaken = 1;
    }
    x = ClampToInt(int64_t{m_nTakenX} - TruncToIntNanLow(PlayScrollX()));
    y = ClampToInt(int64_t{m_nTakenY} - TruncToIntNanLow(PlayScrollY()));
  }
  // Pulled back within the screen and below the status band: a width of 100 at x 560 reaches 660,
  // so x becomes 540.
  if (m_bKeepInside) {
    if (x < 0) x = 0;
    else if (int64_t{x} + m_nWidth >= 639) x = 640 - m_nWidth;
    if (y < kStatusBarHeight) y = kStatusBarHeight;
    else if (int64_t{y} + m_nHeight >= 479) y = 480 - m_nHeight;
  }

  if (m_nKind == kFixedIcon || m_nKind == kPaletteIcon) {
    // The icon rises one pixel for every 4 frames counted off its display time.
    const int rise = (kMessageIconFrames - m_nDisplayTime) / 4;
    const int iy = ClampToInt(int64_t{y} - rise);
    if (m_nKind == kFixedIcon)
      DDBltFast(target, x, iy, 16, 16, &Off_Sys[kSysAccessorySheet], 0, 48, 1);
    else
      DrawPaletteIcon(target, x, iy, m_nIconKind, m_nIconNumber, m_nIconOption);
    return 0;
  }
  if (m_nKind != kText || !m_lpSurface) return 0;
  if (m_lpSurface->bLost) {
    // A lost surface has its text drawn again before the blit.
    Render(m_lpSurface);
    m_lpSurface->bLost = 0;
  }
  if (m_strText.empty()) return 0;
  if (m_bOpening) {
    m_dOpening += 1.0;
    // Opening takes 10 frames: at frame 5 t is 0.5, so a window of width 200 shows a frame of 100
    // centred at x+50. Text appears only once t reaches 1, and a message without a window shows
    // nothing until then.
    const double t = m_dOpening * 0.1;
    if (t < 1.0) {
      if (m_bWindow) {
        const int ow = static_cast<int>(m_nWidth * t), oh = static_cast<int>(m_nHeight * t);
        // A window held at the end of the int range opens there, off the screen.
        Fonts[1].DrawWindow(target, ClampToInt(int64_t{x} + m_nWidth / 2 - ow / 2),
                            ClampToInt(int64_t{y} + m_nHeight / 2 - oh / 2), ow, oh);
      }
      return 0;
    }
  }
  DDBltFast(target, x, y, m_nWidth, m_nHeight, m_lpSurface, 0, 0, 1);
  return 0;
}
