#include "platform/internal/x11_display.h"

#include <mutex>

namespace platform::internal {
namespace {

// Xlib's default handler ends the process on BadWindow, which a query about a
// window that just vanished can raise. Errors here only mean "no answer".
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

Display* x_display() {
  static std::once_flag once;
  static Display* display = nullptr;
  std::call_once(once, [] {
    XInitThreads();
    display = XOpenDisplay(nullptr);
    if (display) XSetErrorHandler(ignore_x_error);
  });
  return display;
}

}  // namespace platform::internal
