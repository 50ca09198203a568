// The test's own connection to the X server ($DISPLAY), opened on first use.
#pragma once

#include <X11/Xlib.h>

namespace test_support {

// nullptr when no X server can be reached.
Display* x_display();

}  // namespace test_support
