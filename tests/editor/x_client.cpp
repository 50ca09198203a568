// The X side of the test session: its own connection to the test X server.
// Kept apart from the editor's headers, which Xlib's names would clash with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <stdexcept>

#include "editor_session.h"

namespace editor_test {
namespace {

Display* x_display() {
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    if (!d) throw std::runtime_error("no X display");
    return d;
  }();
  return display;
}

}  // namespace

void move_pointer(int screen_x, int screen_y) {
  XTestFakeMotionEvent(x_display(), -1, screen_x, screen_y, CurrentTime);
  XSync(x_display(), False);
}

void warp_pointer(int screen_x, int screen_y) {
  Display* d = x_display();
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, screen_x, screen_y);
  XSync(d, False);
}

void button(int number, bool down) {
  XTestFakeButtonEvent(x_display(), static_cast<unsigned>(number), down, CurrentTime);
  XSync(x_display(), False);
}

void key(const char* keysym_name, bool down) {
  const KeyCode code = XKeysymToKeycode(x_display(), XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(x_display(), code, down, CurrentTime);
  XSync(x_display(), False);
}

uint32_t screen_pixel(int screen_x, int screen_y) {
  Display* d = x_display();
  XImage* image = XGetImage(d, DefaultRootWindow(d), screen_x, screen_y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const uint32_t rgb = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return rgb;
}

void resize_window(uint32_t window, int w, int h) {
  XResizeWindow(x_display(), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSync(x_display(), False);
}

void window_origin(uint32_t window, int* x, int* y) {
  Display* d = x_display();
  Window child = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
}

}  // namespace editor_test
