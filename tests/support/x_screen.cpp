/*
 * Reads screen pixels from the root window with XGetImage and turns each one into 0xRRGGBB through
 * the image's colour masks; read_pixel is a 1x1 read_rect. clipboard_text asks the CLIPBOARD owner
 * to convert to UTF8_STRING onto a throwaway window. It then polls for the SelectionNotify until
 * the timeout, running pump between polls.
 */
#include "x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

#include "x_display.h"

namespace test_support {
namespace {

// 0xRRGGBB from a pixel of the image's visual.
uint32_t rgb_of(XImage* image, unsigned long pixel) {
  // Shifts the mask down to its lowest set bit and scales the channel to 0..255. With a 565 red
  // mask of 0xF800 the shift is 11 and the mask 0x1F, so a value of 31 gives 255 and 16 gives 131.
  auto channel = [pixel](unsigned long mask) -> uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    unsigned long value = (pixel >> shift) & mask;
    return static_cast<uint32_t>(value * 255 / mask);
  };
  return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
         channel(image->blue_mask);
}

}  // namespace

std::vector<uint32_t> read_rect(Display* dpy, int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  if (!dpy || width <= 0 || height <= 0) return pixels;
  int screen = DefaultScreen(dpy);
  // The rectangle must lie wholly on the screen; one that is even partly outside gives an empty
  // result.
  if (x < 0 || y < 0 || x + width > DisplayWidth(dpy, screen) ||
      y + height > DisplayHeight(dpy, screen))
    return pixels;
  // Syncing first makes drawing requests already sent on this connection complete before the read.
  XSync(dpy, False);
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      pixels.push_back(rgb_of(image, XGetPixel(image, col, row)));
  XDestroyImage(image);
  return pixels;
}

std::vector<uint32_t> read_rect(int x, int y, int width, int height) {
  return read_rect(x_display(), x, y, width, height);
}

std::optional<uint32_t> read_pixel(Display* dpy, int x, int y) {
  std::vector<uint32_t> pixel = read_rect(dpy, x, y, 1, 1);
  if (pixel.empty()) return std::nullopt;
  return pixel.front();
}

std::optional<uint32_t> read_pixel(int x, int y) { return read_pixel(x_display(), x, y); }

std::optional<std::string> clipboard_text(milliseconds timeout, const std::function<void()>& pump) {
  Display* dpy = x_display();
  if (!dpy) return std::nullopt;
  Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  // With no owner, the result is nullopt at once, without waiting for the timeout.
  if (XGetSelectionOwner(dpy, clipboard) == None) return std::nullopt;
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom property = XInternAtom(dpy, "TEST_SUPPORT_CLIPBOARD", False);
  Window requestor = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(dpy, clipboard, utf8, property, requestor, CurrentTime);
  XFlush(dpy);

  std::optional<std::string> text;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event;
    // This check does not block and takes only SelectionNotify events for requestor, leaving other
    // events queued.
    if (!XCheckTypedWindowEvent(dpy, requestor, SelectionNotify, &event)) {
      if (pump) pump();
      std::this_thread::sleep_for(milliseconds(5));
      continue;
    }
    // Property None means the owner refused to convert.
    if (event.xselection.property == None) break;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1 << 20 32-bit units (4 MiB) and deletes the property, as the selection
    // convention expects of the requestor.
    if (XGetWindowProperty(dpy, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
      // Only 8-bit data is taken as text; for format 8, count is a number of bytes.
      if (format == 8) text = std::string(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    // The first SelectionNotify ends the wait, whether or not text came out of it.
    break;
  }
  XDestroyWindow(dpy, requestor);
  XFlush(dpy);
  return text;
}

}  // namespace test_support
