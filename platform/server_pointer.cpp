#include "platform/internal/server_pointer.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>

#include "platform/x11_ahead.h"

namespace platform::internal {
namespace {

using x11::AskedAhead;
using x11::Clock;

// This connection is used for nothing but these questions, so every event it
// reads says that an answer may have changed: raw pointer and key events, and
// the structure events of the root's children and of the windows a walk went
// through. (Keys change none of the answers here, but the count also tells the
// program's tick that input came; see platform/activity.h.)
class RawPointerEvents {
 public:
  // Reads the events that have come; false when the server sends no raw events
  // and replies asked ahead cannot be trusted.
  bool read(Display* dpy) {
    if (!selected_) {
      selected_ = true;
      available_ = x11::select_raw_input(dpy, true);
      if (available_) XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    }
    if (!available_) return false;
    // The calls of one moment (a tick asks four or five questions) read once.
    const Clock::time_point now = Clock::now();
    if (now - read_at_ < x11::kSameMoment) return true;
    read_at_ = now;
    while (XPending(dpy)) {
      XEvent event;
      XNextEvent(dpy, &event);
      ++count_;
    }
    return true;
  }
  uint64_t count() const { return count_; }

 private:
  bool selected_ = false;
  bool available_ = false;
  uint64_t count_ = 0;
  Clock::time_point read_at_;
};

RawPointerEvents& raw_events() {
  static RawPointerEvents instance;
  return instance;
}

}  // namespace

AnswerEpoch answer_epoch(Display* dpy) {
  const bool watched = raw_events().read(dpy);
  return {watched, raw_events().count()};
}

PointerAnswer pointer_on_root(Display* dpy) {
  static AskedAhead<x11::PointerReply> pointer;
  const bool watched = raw_events().read(dpy);
  const Window root = DefaultRootWindow(dpy);
  const x11::PointerReply& reply = pointer.get(
      XGetXCBConnection(dpy), watched, raw_events().count(),
      [root](xcb_connection_t* c) { return x11::ask_pointer(c, root); }, x11::take_pointer);
  return {reply.same_screen, reply.root_x, reply.root_y, reply.child, reply.mask};
}

Window deepest_window_at(Display* dpy, Window from, int x, int y) {
  constexpr int kMaxDepth = 64;
  // The windows of the last walk, which already send their structure events here.
  static std::array<Window, kMaxDepth + 1> watching{};
  static int watching_count = 0;
  const bool watched = raw_events().read(dpy);
  const Window root = DefaultRootWindow(dpy);

  std::array<Window, kMaxDepth + 1> path{};
  int length = 0;
  Window current = from;
  for (int depth = 0;; ++depth) {
    path[static_cast<size_t>(length++)] = current;
    // Selected before the window is asked about: a change after its answer sends an event.
    if (watched && current != root &&
        std::find(watching.begin(), watching.begin() + watching_count, current) ==
            watching.begin() + watching_count)
      XSelectInput(dpy, current, StructureNotifyMask | SubstructureNotifyMask);
    if (depth == kMaxDepth) break;
    Window child = 0;
    int wx = 0, wy = 0;
    if (!XTranslateCoordinates(dpy, root, current, x, y, &wx, &wy, &child)) return 0;
    if (child == 0) break;
    current = child;
  }
  if (watched) {
    XFlush(dpy);
    watching = path;
    watching_count = length;
  }
  return current;
}

}  // namespace platform::internal
