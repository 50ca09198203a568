// The pointer and the window under it as the X server tells them, for the
// Windows stand-ins. The editor asks for both every tick: the pointer is kept
// while no event says it changed (see platform/x11_ahead.h), and the windows a
// walk goes through send their structure events, so that callers may keep its
// answer the same way.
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
