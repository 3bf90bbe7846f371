/*
 * Reads the pixels of an X display's default screen root window as XRGB8888, and asks a display's
 * server whether it has a named extension. Each call opens its own connection through OpenDisplay,
 * whose destructor closes it on every return path, so no connection outlives the call. Before
 * reading, GrabScreen checks the default visual: it must be TrueColor with 8-bit channels at depth
 * 24 or 32, or 10-bit channels at depth 30. It then fetches the whole root with XGetImage and
 * repacks each pixel from the server's byte order.
 */
#include "platform/display/screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat {
namespace {

// A connection that closes itself.
struct OpenDisplay {
  // When the name cannot be opened, the null pointer is kept; callers check it, and the destructor
  // skips closing it.
  explicit OpenDisplay(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
  ~OpenDisplay() {
    if (display) XCloseDisplay(display);
  }
  // Copying is removed so that two objects never close the same connection.
  OpenDisplay(const OpenDisplay&) = delete;
  OpenDisplay& operator=(const OpenDisplay&) = delete;
  Display* display;
};

}  // namespace

bool GrabScreen(const std::string& display, std::vector<uint32_t>& xrgb, int* width, int* height) {
  OpenDisplay d(display);
  if (!d.display) return false;
  const int screen = DefaultScreen(d.display);
  const Visual* visual = DefaultVisual(d.display, screen);
  const int depth = DefaultDepth(d.display, screen);
  // 8 bits a channel, or 10 (a 30-bit screen), each channel's top 8 bits taken.
  const bool tenBits = depth == 30 && visual->red_mask == 0x3FF00000 && visual->green_mask == 0xFFC00 &&
                       visual->blue_mask == 0x3FF;
  const bool eightBits = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
                         visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  // Any other visual class or mask layout returns false before an image is fetched.
  if (visual->c_class != TrueColor || !(tenBits || eightBits)) return false;
  const int w = DisplayWidth(d.display, screen), h = DisplayHeight(d.display, screen);
  XImage* image = XGetImage(d.display, RootWindow(d.display, screen), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return false;
  // Only 32-bit pixels covering the full screen size are read. Otherwise the image is still
  // destroyed and false is returned, with xrgb, width and height untouched.
  const bool usable = image->bits_per_pixel == 32 && image->width == w && image->height == h;
  if (usable) {
    xrgb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      // Rows step by bytes_per_line, which may be more than 4 * w.
      const auto* row = reinterpret_cast<const unsigned char*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = row + 4 * x;
        // The server's byte order, whatever ours is; the top bits are no colour.
        const uint32_t v = image->byte_order == LSBFirst
                               ? p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24)
                               : p[3] | (p[2] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[0]) << 24);
        // For 10-bit channels the top 8 bits of each are kept: red from bits 29..22, green from
        // 19..12 and blue from 9..2. For example, v = 0x3FFFFC00 (red and green full, blue zero)
        // gives 0xFFFF00.
        xrgb[static_cast<size_t>(y) * w + x] =
            tenBits ? ((v >> 22) & 0xFF) << 16 | ((v >> 12) & 0xFF) << 8 | ((v >> 2) & 0xFF) : v & 0xFFFFFF;
      }
    }
    *width = w;
    *height = h;
  }
  // Reached on both paths; XDestroyImage also frees the image's data.
  XDestroyImage(image);
  return usable;
}

bool DisplayHasExtension(const std::string& display, const std::string& name) {
  OpenDisplay d(display);
  int opcode = 0, event = 0, error = 0;
  // The opcode and the event and error bases are discarded; a display that cannot be opened gives
  // false.
  return d.display && XQueryExtension(d.display, name.c_str(), &opcode, &event, &error);
}

}  // namespace plat
