#include "platform/internal/server_pointer.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/x11_ahead.h"

namespace platform::internal {
namespace {

using x11::AskedAhead;
using x11::AskedAt;
using x11::Clock;

// This connection is used for nothing but these questions, so every event it
// reads says that an answer may have changed: raw pointer events, and the
// structure events of the root's children and of the windows a walk went through.
class RawPointerEvents {
 public:
  // Reads the events that have come; false when the server sends no raw events
  // and replies asked ahead cannot be trusted.
  bool read(Display* dpy) {
    if (!selected_) {
      selected_ = true;
      available_ = x11::select_raw_input(dpy, false);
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

// One walk down the window tree, kept while no event says it changed, and
// asked again step by step to be checked against the server's next answers.
struct Descent {
  static constexpr int kMaxDepth = 64;
  Window from = 0;
  int x = 0, y = 0;
  std::array<Window, kMaxDepth + 1> path{};  // path[0] = from, then each child down
  int length = 0;                            // 0: no walk kept
  Clock::time_point asked_at;                // when the walk's requests were sent
  uint64_t events = 0;                       // events read before they were sent
  AskedAt at;
  std::array<unsigned int, kMaxDepth + 1> sequences{};
};

unsigned int ask_translate(xcb_connection_t* c, Window root, Window window, int x, int y) {
  return xcb_translate_coordinates(c, static_cast<xcb_window_t>(root), static_cast<xcb_window_t>(window),
                                   static_cast<int16_t>(x), static_cast<int16_t>(y))
      .sequence;
}

// The child of the window asked about that holds the point; false when the
// server cannot tell (another screen, a window that is gone).
bool child_from(xcb_connection_t* c, unsigned int sequence, Window& child) {
  xcb_translate_coordinates_reply_t* reply =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates_cookie_t{sequence}, nullptr);
  if (!reply) return false;
  const bool same_screen = reply->same_screen != 0;
  child = reply->child;
  std::free(reply);
  return same_screen;
}

void discard(xcb_connection_t* c, const Descent& walk, int from_step) {
  for (int step = from_step; step < walk.length; ++step)
    xcb_discard_reply(c, walk.sequences[static_cast<size_t>(step)]);
}

}  // namespace

AnswerEpoch answer_epoch(Display* dpy) {
  const bool watched = raw_events().read(dpy);
  return {watched, raw_events().count()};
}

PointerAnswer pointer_on_root(Display* dpy) {
  static AskedAhead<PointerAnswer> pointer;
  xcb_connection_t* c = XGetXCBConnection(dpy);
  const bool watched = raw_events().read(dpy);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(dpy));
  return pointer.get(
      c, watched, raw_events().count(),
      [root](xcb_connection_t* conn) { return xcb_query_pointer(conn, root).sequence; },
      [](xcb_connection_t* conn, unsigned int sequence) {
        PointerAnswer answer;
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(conn, xcb_query_pointer_cookie_t{sequence}, nullptr);
        if (!reply) return answer;
        answer.valid = reply->same_screen != 0;
        answer.x = reply->root_x;
        answer.y = reply->root_y;
        answer.top = reply->child;
        answer.mask = reply->mask;
        std::free(reply);
        return answer;
      });
}

void ask_walk_ahead(Display* dpy, Descent& walk, uint64_t events, Clock::time_point now) {
  xcb_connection_t* c = XGetXCBConnection(dpy);
  const Window root = DefaultRootWindow(dpy);
  for (int step = 0; step < walk.length; ++step)
    walk.sequences[static_cast<size_t>(step)] =
        ask_translate(c, root, walk.path[static_cast<size_t>(step)], walk.x, walk.y);
  walk.at.mark(events, now);
  xcb_flush(c);
}

Window deepest_window_at(Display* dpy, Window from, int x, int y) {
  static Descent last;
  xcb_connection_t* c = XGetXCBConnection(dpy);
  const Window root = DefaultRootWindow(dpy);
  const bool watched = raw_events().read(dpy);
  const uint64_t events = raw_events().count();
  const Clock::time_point now = Clock::now();
  const bool same_question = last.length > 0 && last.from == from && last.x == x && last.y == y;

  if (same_question && watched && events == last.events && now - last.asked_at < x11::kRefresh) {
    if (!last.at.pending && now - last.asked_at > x11::kRefresh * 3 / 4) ask_walk_ahead(dpy, last, events, now);
    return last.path[static_cast<size_t>(last.length) - 1];
  }

  std::array<Window, Descent::kMaxDepth + 1> path{};
  int length = 0;
  path[static_cast<size_t>(length++)] = from;
  Window current = from;
  bool deepest = false;
  Clock::time_point asked_at = now;
  uint64_t asked_events = events;

  // The walk asked ahead holds for as long as each step finds the child it found before.
  if (same_question && last.at.usable(watched, events, now)) {
    asked_at = last.at.sent;
    asked_events = last.at.events;
    int step = 0;
    while (step < last.length) {
      Window child = 0;
      const bool answered = child_from(c, last.sequences[static_cast<size_t>(step)], child);
      ++step;
      if (!answered) {
        discard(c, last, step);
        last.at.pending = false;
        last.length = 0;
        return 0;
      }
      if (child == 0) {
        deepest = true;
        break;
      }
      current = child;
      path[static_cast<size_t>(length++)] = child;
      if (step >= last.length || last.path[static_cast<size_t>(step)] != child) break;  // a new way down
    }
    discard(c, last, step);
    if (!deepest) {  // the rest of the way is asked now
      asked_at = now;
      asked_events = events;
    }
  } else if (last.at.pending) {
    discard(c, last, 0);
  }
  last.at.pending = false;

  while (!deepest && length <= Descent::kMaxDepth) {
    Window child = 0;
    if (!child_from(c, ask_translate(c, root, current, x, y), child)) {
      last.length = 0;
      return 0;
    }
    if (child == 0) break;
    current = child;
    path[static_cast<size_t>(length++)] = child;
  }

  // Windows mapped, moved or restacked below those of the walk now send events.
  if (watched) {
    for (int step = 0; step < length; ++step) {
      const Window w = path[static_cast<size_t>(step)];
      const bool known = std::find(last.path.begin(), last.path.begin() + last.length, w) !=
                         last.path.begin() + last.length;
      if (w != root && !known) XSelectInput(dpy, w, StructureNotifyMask | SubstructureNotifyMask);
    }
    XFlush(dpy);
  }
  last.from = from;
  last.x = x;
  last.y = y;
  last.path = path;
  last.length = length;
  last.asked_at = asked_at;
  last.events = asked_events;
  return current;
}

}  // namespace platform::internal
