#include "platform/internal/server_pointer.h"

namespace platform::internal {
namespace {

int g_timer_events = 0;  // running, nested ones included
bool g_shared = false;   // g_answer was asked within the running timer event
PointerAnswer g_answer;

PointerAnswer ask_pointer(Display* dpy) {
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  PointerAnswer answer;
  answer.valid = XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &answer.x, &answer.y,
                               &wx, &wy, &answer.mask) != 0;
  answer.top = child;
  return answer;
}

}  // namespace

PointerAnswer pointer_on_root(Display* dpy) {
  if (g_timer_events > 0 && g_shared) return g_answer;
  g_answer = ask_pointer(dpy);
  g_shared = g_timer_events > 0;
  return g_answer;
}

void timer_event_begins() {
  ++g_timer_events;
  g_shared = false;
}

void timer_event_ends() {
  --g_timer_events;
  g_shared = false;
}

void forget_pointer_answer() { g_shared = false; }

Window deepest_window_at(Display* dpy, Window from, int x, int y) {
  const Window root = DefaultRootWindow(dpy);
  Window current = from;
  // Down through the mapped child that holds the point, as deep as it goes.
  for (int depth = 0; depth < 64; ++depth) {
    Window child = 0;
    int wx = 0, wy = 0;
    if (!XTranslateCoordinates(dpy, root, current, x, y, &wx, &wy, &child)) return 0;
    if (child == 0) break;
    current = child;
  }
  return current;
}

}  // namespace platform::internal
