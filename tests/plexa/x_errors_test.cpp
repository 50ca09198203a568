// Xlib has one error handler for the whole process. The engine and the platform
// layer each open their own connection: each handles the errors of its own and
// hands the others on, whichever was installed last.
#include <gtest/gtest.h>

#include "platform/internal/x11_display.h"
#include "x_errors.h"

namespace {

int g_host_errors = 0;
int count_host_error(Display*, XErrorEvent*) {
  ++g_host_errors;
  return 0;
}

// A request that fails with BadWindow, seen once the connection has synced.
void map_missing_window(Display* d) {
  XMapWindow(d, 0x7FFFFFF0);
  XSync(d, False);
}

TEST(XErrors, EachConnectionsErrorsReachTheCodeThatOwnsIt) {
  XSetErrorHandler(count_host_error);  // the host program's own, first
  Display* engine = XOpenDisplay(nullptr);
  if (!engine) GTEST_SKIP() << "no X display";
  plexa::watch_x_errors(&engine);
  Display* platform_display = platform::internal::x_display();  // its handler over the engine's
  ASSERT_NE(platform_display, nullptr);
  Display* host = XOpenDisplay(nullptr);
  ASSERT_NE(host, nullptr);

  plexa::reset_x_error();
  map_missing_window(engine);
  EXPECT_EQ(plexa::x_error_code(), BadWindow) << "the engine's error";

  plexa::reset_x_error();
  map_missing_window(platform_display);
  EXPECT_EQ(plexa::x_error_code(), 0) << "the platform's error, ignored there";
  EXPECT_EQ(g_host_errors, 0);

  map_missing_window(host);
  EXPECT_EQ(g_host_errors, 1) << "another connection's error";
  EXPECT_EQ(plexa::x_error_code(), 0);

  XCloseDisplay(host);
  XCloseDisplay(engine);
}

}  // namespace
