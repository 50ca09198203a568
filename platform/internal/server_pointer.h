// The pointer and the window under it as the X server tells them, asked one
// call ahead: the editor asks for both every tick, and a round trip to the
// server each time would cost more than the tick's own work.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::internal {

struct PointerAnswer {
  bool valid = false;  // false when the pointer is on another screen or the server gave no answer
  int x = 0, y = 0;    // on the root window
  Window top = 0;      // the root's child under the pointer
  unsigned int mask = 0;
};

// Counts the events that may change the answers here; `watched` is false when
// the server sends none and every answer is asked afresh.
struct AnswerEpoch {
  bool watched = false;
  uint64_t events = 0;
};
AnswerEpoch answer_epoch(Display* dpy);

// The pointer on the root window, as XQueryPointer gives it.
PointerAnswer pointer_on_root(Display* dpy);

// The deepest window below `from` that holds the root point (x, y): `from`
// itself when none of its children does, 0 when the server cannot tell.
Window deepest_window_at(Display* dpy, Window from, int x, int y);

}  // namespace platform::internal
