// The frames through SDL's renderer, which scales them itself: the way where the
// display server cannot scale them (Wayland, an X server without Render).
#include <SDL.h>

#include <string>

#include "platform/frame_presenter.h"

namespace plat {
namespace {

// Every frame is drawn in software: on X it is shown the same way, through the
// window system's own library, whose lost connection display_loss.h handles; a GPU
// driver's library there would crash on it instead. Elsewhere (Wayland) the
// renderer SDL finds best.
SDL_Renderer* CreateFrameRenderer(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11") {
    // The window's pixels go to the server as they are, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) return renderer;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

class SdlFramePresenter : public FramePresenter {
 public:
  explicit SdlFramePresenter(SDL_Renderer* renderer) : m_renderer(renderer) {}
  ~SdlFramePresenter() override {
    Drop();
    SDL_DestroyRenderer(m_renderer);
  }

  void Upload(const uint32_t* xrgb, int width, int height) override {
    if (width <= 0 || height <= 0) return;
    if (!m_texture || m_width != width || m_height != height) {
      Drop();
      m_texture =
          SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
      m_width = width;
      m_height = height;
      // Letterboxed scaling keeps the aspect in full screen and in a resized window.
      SDL_RenderSetLogicalSize(m_renderer, width, height);
    }
    if (m_texture) SDL_UpdateTexture(m_texture, nullptr, xrgb, width * 4);
  }

  void Drop() override {
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_width = m_height = 0;
  }

  void Show(bool) override {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (m_texture) SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
  }

  void FrameToWindow(int x, int y, int* wx, int* wy) override {
    *wx = x, *wy = y;
    if (m_width > 0) SDL_RenderLogicalToWindow(m_renderer, static_cast<float>(x), static_cast<float>(y), wx, wy);
  }

  // The renderer has turned the events' points into its logical ones already.
  void MouseEventToFrame(int*, int*) override {}

 private:
  SDL_Renderer* m_renderer;
  SDL_Texture* m_texture = nullptr;
  int m_width = 0, m_height = 0;
};

}  // namespace

std::unique_ptr<FramePresenter> CreateSdlPresenter(SDL_Window* window) {
  SDL_Renderer* renderer = CreateFrameRenderer(window);
  if (!renderer) return nullptr;
  return std::make_unique<SdlFramePresenter>(renderer);
}

}  // namespace plat
