#include "platform/internal/x11_display.h"

#include <mutex>

namespace platform::internal {
namespace {

Display* g_display = nullptr;
XErrorHandler g_replaced = nullptr;

// Xlib's default handler ends the process on BadWindow, which a query about a
// window that just vanished can raise: errors of this connection only mean "no
// answer". The handler is process-wide, so the errors of other connections (the
// engine's) go on to the handler it replaced.
int ignore_own_x_error(Display* display, XErrorEvent* event) {
  if (display == g_display) return 0;
  return g_replaced ? g_replaced(display, event) : 0;
}

void handle_own_x_errors() { g_replaced = XSetErrorHandler(ignore_own_x_error); }

}  // namespace

Display* x_display() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    g_display = XOpenDisplay(nullptr);
    if (g_display) handle_own_x_errors();
  });
  return g_display;
}

}  // namespace platform::internal
