/*
 * Places a frame in the window with its aspect kept and maps window points back to frame pixels
 * through the rectangle LetterboxRect returns. CreateFramePresenter tries the Render presenter
 * first and falls back to SDL's renderer.
 */
#include "platform/frame_presenter.h"

#include <algorithm>

namespace plat {
namespace {

// Floor division, so that points left of or above the picture map below 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

FrameRect LetterboxRect(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
  FrameRect r{0, 0, std::max(1, windowWidth), std::max(1, windowHeight)};
  if (frameWidth <= 0 || frameHeight <= 0) return r;
  // Comparing these cross products in 64 bits picks the side that gets bars without dividing or
  // overflowing; equal aspects fill the whole window.
  const int64_t frameByWindow = static_cast<int64_t>(frameWidth) * r.height;
  const int64_t windowByFrame = static_cast<int64_t>(r.width) * frameHeight;
  if (frameByWindow > windowByFrame) {
    // Wider than the window: full width, bars above and below.
    const int h = static_cast<int>(static_cast<int64_t>(frameHeight) * r.width / frameWidth);
    r.height = std::max(1, h);
    r.y = (std::max(1, windowHeight) - r.height) / 2;
  } else if (frameByWindow < windowByFrame) {
    // Frame 640x480 in window 1000x600: 384000 < 480000, so w = 640*600/480 = 800 and x =
    // (1000-800)/2 = 100.
    const int w = static_cast<int>(static_cast<int64_t>(frameWidth) * r.height / frameHeight);
    r.width = std::max(1, w);
    r.x = (std::max(1, windowWidth) - r.width) / 2;
  }
  return r;
}

// Flooring matters at the edge: wx 99 with x 100, width 800 and frame 640 gives -640/800, floored
// to -1 rather than truncated to 0 inside the frame.
void WindowToFrame(const FrameRect& shown, int frameWidth, int frameHeight, int wx, int wy, int* fx, int* fy) {
  *fx = static_cast<int>(FloorDiv(static_cast<int64_t>(wx - shown.x) * frameWidth, std::max(1, shown.width)));
  *fy = static_cast<int>(FloorDiv(static_cast<int64_t>(wy - shown.y) * frameHeight, std::max(1, shown.height)));
}

std::unique_ptr<FramePresenter> CreateFramePresenter(SDL_Window* window) {
  if (auto presenter = CreateXRenderPresenter(window)) return presenter;
  return CreateSdlPresenter(window);
}

}  // namespace plat
