#include "x_display.h"

#include <mutex>

namespace test_support {
namespace {
// A window that vanished under a query is an answer ("not found"), not a reason to exit.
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

}  // namespace test_support
