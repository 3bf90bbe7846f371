#pragma once
#include <cstdint>
#include <memory>

struct SDL_Window;

// Shows the game's finished frames in its window, scaled to the window with the
// aspect kept (nearest pixel, black bars beside or above the picture). Used by the
// window thread alone.
namespace plat {

struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a frame of frameWidth x frameHeight is shown in a window of windowWidth x
// windowHeight: as large as fits with its aspect kept, centred, never smaller than
// one pixel either way.
FrameRect LetterboxRect(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// A point of the window in frame coordinates (by the rectangle the frame fills);
// points beside the picture fall outside the frame.
void WindowToFrame(const FrameRect& shown, int frameWidth, int frameHeight, int wx, int wy, int* fx, int* fy);

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Takes the picture to show (XRGB8888, width x height, rows without gaps).
  virtual void Upload(const uint32_t* xrgb, int width, int height) = 0;
  // Forgets the picture held: what is shown next is black.
  virtual void Drop() = 0;
  // Shows the picture held in the window as it is now; `whole` paints the bars
  // beside it too (after an expose), which are otherwise painted only when the
  // window's size changes.
  virtual void Show(bool whole) = 0;
  // A point of the picture held in window coordinates.
  virtual void FrameToWindow(int x, int y, int* wx, int* wy) = 0;
  // A mouse event's point in the coordinates of the picture held.
  virtual void MouseEventToFrame(int* x, int* y) = 0;
};

// The presenter for the window: on an X display with the Render extension the
// server scales the picture, so the cost of a frame does not grow with the window;
// elsewhere (Wayland, a server without the extension) SDL's renderer. Null when
// neither can be made.
std::unique_ptr<FramePresenter> CreateFramePresenter(SDL_Window* window);

// The two kinds: null when the window's display cannot have one.
std::unique_ptr<FramePresenter> CreateXRenderPresenter(SDL_Window* window);
std::unique_ptr<FramePresenter> CreateSdlPresenter(SDL_Window* window);

}  // namespace plat
