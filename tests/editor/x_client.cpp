// The X side of the test session: the shared input, window and pixel helpers
// on a connection of its own to the test X server, which leaves the process's
// X error handler to the editor. Kept apart from the editor's headers, which
// Xlib's names would clash with.
#include <X11/Xlib.h>

#include <cstdint>
#include <stdexcept>

#include "editor_session.h"
#include "x_input.h"
#include "x_screen.h"
#include "x_windows.h"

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
  test_support::move_pointer(x_display(), screen_x, screen_y);
}

void warp_pointer(int screen_x, int screen_y) {
  test_support::warp_pointer(x_display(), screen_x, screen_y);
}

void button(int number, bool down) {
  if (down)
    test_support::press_button(x_display(), number);
  else
    test_support::release_button(x_display(), number);
}

void key(const char* keysym_name, bool down) {
  if (down)
    test_support::press_key(x_display(), keysym_name);
  else
    test_support::release_key(x_display(), keysym_name);
}

void press_keys(const std::string& keysym_names) { test_support::keys(x_display(), keysym_names); }

uint32_t screen_pixel(int screen_x, int screen_y) {
  return test_support::read_pixel(x_display(), screen_x, screen_y).value_or(0xFFFFFFFF);
}

void resize_window(uint32_t window, int w, int h) {
  XResizeWindow(x_display(), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSync(x_display(), False);
}

void window_origin(uint32_t window, int* x, int* y) {
  if (const auto rect = test_support::window_rect(x_display(), window)) {
    *x = rect->x;
    *y = rect->y;
  }
}

}  // namespace editor_test
