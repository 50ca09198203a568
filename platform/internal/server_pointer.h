// The pointer and the window under it as the X server tells them, for the
// Windows stand-ins. Every call asks the server, except that the calls made
// within one timer event share one pointer answer: the editor's tick reads the
// cursor, the window under it and both buttons, and one round trip serves them
// all. Nothing is kept from one timer event to the next, nor past a popup menu
// shown from one.
#pragma once

#include <X11/Xlib.h>

namespace platform::internal {

struct PointerAnswer {
  bool valid = false;  // false when the pointer is on another screen or the server gave no answer
  int x = 0, y = 0;    // on the root window
  Window top = 0;      // the root's child under the pointer
  unsigned int mask = 0;
};

// The pointer on the root window, as XQueryPointer gives it.
PointerAnswer pointer_on_root(Display* dpy);

// Around the handler of each timer event (nested ones too): the answer shared
// within the event is dropped when an event begins and when it ends.
void timer_event_begins();
void timer_event_ends();
// Drops the shared answer within a timer event (after a popup menu's loop).
void forget_pointer_answer();

// The deepest window below `from` that holds the root point (x, y): `from`
// itself when none of its children does, 0 when the server cannot tell.
Window deepest_window_at(Display* dpy, Window from, int x, int y);

}  // namespace platform::internal
