// The layer's own Xlib connection for queries (pointer, keys, window tree).
// Independent of Qt's xcb connection; opened on first use.
#pragma once

#include <X11/Xlib.h>

namespace platform::internal {

// nullptr when no X server can be reached.
Display* x_display();

}  // namespace platform::internal
