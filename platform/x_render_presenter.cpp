// The frames through the X server's Render extension: the picture goes to the
// server at its own size (1.2 MB for 640x480) and the server scales it into the
// window, so the game's cost of a frame is the same in a small window and full
// screen on a 4K display. The picture is handed over in memory shared with the
// server where it can be (through the socket the server's copying of it costs
// more than the scaling). Requests go over the connection SDL opened, whose loss
// display_loss.h handles.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstring>

#include "platform/display_loss.h"
#include "platform/frame_presenter.h"

namespace plat {
namespace {

// Errors of the requests made while the presenter is set up (a server that
// refuses them leaves the game on SDL's way, or the socket's, instead of ending it).
std::atomic<bool> gSetUpFailed{false};
int NoteSetUpError(Display*, XErrorEvent*) {
  gSetUpFailed.store(true);
  return 0;
}

// Whether the requests made by `requests` were all taken by the server.
template <class Requests>
bool ServerTakes(Display* display, Requests requests) {
  XSync(display, False);
  gSetUpFailed.store(false);
  auto* before = XSetErrorHandler(&NoteSetUpError);
  requests();
  XSync(display, False);
  XSetErrorHandler(before);
  return !gSetUpFailed.load();
}

// A block of memory the server reads the picture from.
class SharedPicture {
 public:
  // Null when the server cannot share memory with us (another machine's server).
  static std::unique_ptr<SharedPicture> Make(Display* display, Visual* visual24, int width, int height) {
    if (!XShmQueryExtension(display)) return nullptr;
    std::unique_ptr<SharedPicture> shared(new SharedPicture(display));
    shared->m_image = XShmCreateImage(display, visual24, 24, ZPixmap, nullptr, &shared->m_info,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!shared->m_image || shared->m_image->bytes_per_line != width * 4) return nullptr;
    const size_t bytes = static_cast<size_t>(shared->m_image->bytes_per_line) * static_cast<size_t>(height);
    shared->m_info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shared->m_info.shmid < 0) return nullptr;
    void* at = shmat(shared->m_info.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let go, however the game ends.
    shmctl(shared->m_info.shmid, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1)) return nullptr;
    shared->m_info.shmaddr = shared->m_image->data = static_cast<char*>(at);
    shared->m_info.readOnly = True;
    if (!ServerTakes(display, [&] { XShmAttach(display, &shared->m_info); })) return nullptr;
    shared->m_attached = true;
    return shared;
  }

  ~SharedPicture() {
    if (m_attached) XShmDetach(m_display, &m_info);
    if (m_image) {
      m_image->data = nullptr;
      XDestroyImage(m_image);
    }
    if (m_info.shmaddr) shmdt(m_info.shmaddr);
  }

  // Copies the picture in and has the server put it into the drawable. The server
  // may still be reading the last one: it is waited for first.
  void Put(Drawable to, GC gc, const uint32_t* xrgb, int width, int height) {
    XSync(m_display, False);
    std::memcpy(m_image->data, xrgb, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    XShmPutImage(m_display, to, gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                 False);
  }

 private:
  explicit SharedPicture(Display* display) : m_display(display) {}
  Display* m_display;
  XShmSegmentInfo m_info{};
  XImage* m_image = nullptr;
  bool m_attached = false;
};

bool HostIsBigEndian() {
  const uint32_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 0;
}

// 32 bits a pixel for depth 24 images, as our XRGB8888 rows are laid out.
bool Depth24HasWholeWords(Display* display) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; formats && i < count; ++i)
    if (formats[i].depth == 24 && formats[i].bits_per_pixel == 32) found = true;
  if (formats) XFree(formats);
  return found;
}

class XRenderPresenter : public FramePresenter {
 public:
  XRenderPresenter(SDL_Window* sdl, Display* display, Window window, Visual* visual24, Picture target)
      : m_sdl(sdl), m_display(display), m_window(window), m_visual24(visual24), m_target(target) {}

  ~XRenderPresenter() override {
    FreePicture();
    if (m_gc) XFreeGC(m_display, m_gc);
    XRenderFreePicture(m_display, m_target);
    XFlush(m_display);
  }

  void Upload(const uint32_t* xrgb, int width, int height) override {
    if (width <= 0 || height <= 0) return;
    if (width != m_width || height != m_height) {
      FreePicture();
      if (!MakePicture(width, height)) return;
    }
    if (m_shared) {
      m_shared->Put(m_pixmap, m_gc, xrgb, width, height);
      return;
    }
    // The image borrows the pixels for the one request.
    m_image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(xrgb));
    XPutImage(m_display, m_pixmap, m_gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    m_image->data = nullptr;
  }

  void Drop() override { FreePicture(); }

  void Show(bool whole) override {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_sdl, &ww, &wh);
    if (ww <= 0 || wh <= 0) return;
    const bool resized = ww != m_windowWidth || wh != m_windowHeight;
    if (resized) {
      m_windowWidth = ww;
      m_windowHeight = wh;
      m_scaleSet = false;
    }
    const XRenderColor black{0, 0, 0, 0xFFFF};
    if (!m_source) {
      XRenderFillRectangle(m_display, PictOpSrc, m_target, &black, 0, 0, static_cast<unsigned>(ww),
                           static_cast<unsigned>(wh));
      XFlush(m_display);
      return;
    }
    const FrameRect r = LetterboxRect(m_width, m_height, ww, wh);
    if (!m_scaleSet) {
      SetScale(r);
      m_scaleSet = true;
    }
    XRenderComposite(m_display, PictOpSrc, m_source, None, m_target, 0, 0, 0, 0, r.x, r.y,
                     static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    if (resized || whole) PaintBars(r, ww, wh);
    XFlush(m_display);
  }

  void FrameToWindow(int x, int y, int* wx, int* wy) override {
    const FrameRect r = ShownRect();
    *wx = r.x + static_cast<int>(static_cast<int64_t>(x) * r.width / FrameWidth());
    *wy = r.y + static_cast<int>(static_cast<int64_t>(y) * r.height / FrameHeight());
  }

  // The events come in window pixels.
  void MouseEventToFrame(int* x, int* y) override {
    WindowToFrame(ShownRect(), FrameWidth(), FrameHeight(), *x, *y, x, y);
  }

 private:
  // Before the first picture the frame is taken to be the game's 640x480.
  int FrameWidth() const { return m_width > 0 ? m_width : 640; }
  int FrameHeight() const { return m_height > 0 ? m_height : 480; }
  FrameRect ShownRect() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_sdl, &ww, &wh);
    return LetterboxRect(FrameWidth(), FrameHeight(), ww, wh);
  }

  bool MakePicture(int width, int height) {
    m_pixmap = XCreatePixmap(m_display, m_window, static_cast<unsigned>(width), static_cast<unsigned>(height), 24);
    if (!m_gc) m_gc = XCreateGC(m_display, m_pixmap, 0, nullptr);
    XRenderPictureAttributes attributes{};
    // Samples at the picture's edge stay on its edge pixels instead of turning black.
    attributes.repeat = RepeatPad;
    m_source = XRenderCreatePicture(m_display, m_pixmap, XRenderFindStandardFormat(m_display, PictStandardRGB24),
                                    CPRepeat, &attributes);
    XRenderSetPictureFilter(m_display, m_source, FilterNearest, nullptr, 0);
    m_image = XCreateImage(m_display, m_visual24, 24, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 32, width * 4);
    if (!m_image) {
      FreePicture();
      return false;
    }
    // XRGB8888 rows, with or without a visual to say so.
    m_image->red_mask = 0xFF0000;
    m_image->green_mask = 0x00FF00;
    m_image->blue_mask = 0x0000FF;
    // The rows are in the host's byte order; Xlib swaps them for a server of the other.
    m_image->byte_order = HostIsBigEndian() ? MSBFirst : LSBFirst;
    // Shared memory holds the server's byte order: only when it is the host's.
    if (m_image->byte_order == ImageByteOrder(m_display)) m_shared = SharedPicture::Make(m_display, m_visual24, width, height);
    m_width = width;
    m_height = height;
    m_scaleSet = false;
    return true;
  }

  void FreePicture() {
    m_shared.reset();
    if (m_image) {
      m_image->data = nullptr;
      XDestroyImage(m_image);
    }
    if (m_source) XRenderFreePicture(m_display, m_source);
    if (m_pixmap) XFreePixmap(m_display, m_pixmap);
    m_image = nullptr;
    m_source = 0;
    m_pixmap = 0;
    m_width = m_height = 0;
  }

  // The source is sampled at (window pixel - picture origin) times the picture's
  // size over the shown size; rounded down, so the last pixel stays inside.
  void SetScale(const FrameRect& r) {
    XTransform t{};
    t.matrix[0][0] = static_cast<XFixed>((static_cast<int64_t>(m_width) << 16) / r.width);
    t.matrix[1][1] = static_cast<XFixed>((static_cast<int64_t>(m_height) << 16) / r.height);
    t.matrix[2][2] = XDoubleToFixed(1);
    XRenderSetPictureTransform(m_display, m_source, &t);
  }

  void PaintBars(const FrameRect& r, int ww, int wh) {
    XRectangle bars[4];
    int n = 0;
    auto bar = [&](int x, int y, int w, int h) {
      if (w > 0 && h > 0)
        bars[n++] = XRectangle{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                               static_cast<unsigned short>(h)};
    };
    bar(0, 0, ww, r.y);
    bar(0, r.y + r.height, ww, wh - (r.y + r.height));
    bar(0, r.y, r.x, r.height);
    bar(r.x + r.width, r.y, ww - (r.x + r.width), r.height);
    const XRenderColor black{0, 0, 0, 0xFFFF};
    if (n > 0) XRenderFillRectangles(m_display, PictOpSrc, m_target, &black, bars, n);
  }

  SDL_Window* m_sdl;
  Display* m_display;
  Window m_window;
  Visual* m_visual24;  // null where the screen keeps no 24-bit visual
  Picture m_target;
  GC m_gc = nullptr;
  Pixmap m_pixmap = 0;
  Picture m_source = 0;
  XImage* m_image = nullptr;
  std::unique_ptr<SharedPicture> m_shared;
  int m_width = 0, m_height = 0;
  int m_windowWidth = -1, m_windowHeight = -1;
  bool m_scaleSet = false;
};

}  // namespace

std::unique_ptr<FramePresenter> CreateXRenderPresenter(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Pad repeat, which keeps the picture's edges, came with version 0.10.
  if (!XRenderQueryExtension(display, &eventBase, &errorBase) || !XRenderQueryVersion(display, &major, &minor) ||
      (major == 0 && minor < 10))
    return nullptr;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return nullptr;
  XRenderPictFormat* windowFormat = XRenderFindVisualFormat(display, attributes.visual);
  if (!windowFormat || !XRenderFindStandardFormat(display, PictStandardRGB24) || !Depth24HasWholeWords(display))
    return nullptr;
  // The pictures are 24-bit pixmaps whatever the window's depth: the server
  // converts them as it puts them into the window. A window of direct colours at
  // least as deep (30 bits a pixel, where the server may keep no 24-bit visual)
  // shows them whole; one of fewer colours (a colour map of 256) would not.
  XVisualInfo visual24{};
  const bool hasVisual24 = XMatchVisualInfo(display, XScreenNumberOfScreen(attributes.screen), 24, TrueColor, &visual24);
  const int windowClass = attributes.visual->c_class;
  if (!hasVisual24 && ((windowClass != TrueColor && windowClass != DirectColor) || attributes.depth < 24))
    return nullptr;
  Picture target = 0;
  if (!ServerTakes(display, [&] { target = XRenderCreatePicture(display, xwindow, windowFormat, 0, nullptr); }))
    return nullptr;
  // The picture goes with the window: refused as gone, it tells of the window's end.
  WatchGameWindowResource(target, errorBase + BadPicture);
  return std::make_unique<XRenderPresenter>(window, display, xwindow, hasVisual24 ? visual24.visual : nullptr, target);
}

}  // namespace plat
