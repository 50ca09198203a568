#include "platform/internal/server_pointer.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "plexa/window_tree.h"

namespace platform::internal {
namespace {

int g_timer_events = 0;  // running, nested ones included
bool g_shared = false;   // g_answer was asked within the running timer event
PointerAnswer g_answer;

// The walk down to the deepest window at a point is one round trip per window.
// The windows of the last walk are asked about again together with the pointer,
// at the point of that walk: when the next walk starts at the same point and
// goes down the same windows (a still pointer over the engine's window), its
// answers are already there. Only which windows to ask is remembered; every
// answer comes with the shared pointer answer of this timer event.
constexpr size_t kWalkAhead = 8;
struct WalkAhead {
  // The last walk, from its start down, and its point on the root window.
  std::array<Window, kWalkAhead> windows{};
  size_t count = 0;
  int x = 0, y = 0;
  // Asked with g_answer: the child of each of those windows at the point, for
  // the first `answered` of them (0 when there are none).
  std::array<Window, kWalkAhead> children{};
  size_t answered = 0;
} g_walk;

PointerAnswer ask_pointer(Display* dpy) {
  xcb_connection_t* c = XGetXCBConnection(dpy);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(dpy));
  const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(c, root);
  // Only an answer shared within a timer event serves a later walk.
  const size_t count = g_timer_events > 0 ? g_walk.count : 0;
  std::array<xcb_translate_coordinates_cookie_t, kWalkAhead> walk{};
  for (size_t i = 0; i < count; ++i)
    walk[i] =
        xcb_translate_coordinates(c, root, static_cast<xcb_window_t>(g_walk.windows[i]),
                                  static_cast<int16_t>(g_walk.x), static_cast<int16_t>(g_walk.y));
  PointerAnswer answer;
  if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, pointer, nullptr)) {
    answer.valid = reply->same_screen != 0;
    answer.x = reply->root_x;
    answer.y = reply->root_y;
    answer.top = reply->child;
    answer.mask = reply->mask;
    std::free(reply);
  }
  g_walk.answered = 0;
  bool good = true;
  for (size_t i = 0; i < count; ++i) {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(c, walk[i], nullptr);
    good = good && reply && reply->same_screen;
    if (good) {
      g_walk.children[i] = reply->child;
      g_walk.answered = i + 1;
    }
    std::free(reply);
  }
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
  // The answers asked with this timer event's pointer answer, when this walk
  // is the last one again.
  const bool ahead = g_timer_events > 0 && g_shared && x == g_walk.x && y == g_walk.y;
  const size_t answered = ahead ? g_walk.answered : 0;
  WalkAhead next;
  next.x = x;
  next.y = y;
  // Down through the mapped child that holds the point, as deep as it goes.
  const auto child_at = [&](Window current, int level) -> std::optional<Window> {
    const size_t depth = static_cast<size_t>(level);
    if (depth < kWalkAhead) next.windows[next.count++] = current;
    if (depth < answered && g_walk.windows[depth] == current) return g_walk.children[depth];
    Window child = 0;
    int wx = 0, wy = 0;
    if (!XTranslateCoordinates(dpy, root, current, x, y, &wx, &wy, &child)) return std::nullopt;
    return child;
  };
  const std::optional<Window> deepest = window_tree::walk_down(from, child_at);
  if (!deepest) return 0;
  g_walk = next;
  return *deepest;
}

}  // namespace platform::internal
