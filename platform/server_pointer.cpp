#include "platform/internal/server_pointer.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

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
  std::array<Window, kWalkAhead> windows{};  // the last walk, from its start down
  size_t count = 0;
  int x = 0, y = 0;                          // its point on the root window
  std::array<Window, kWalkAhead> children{};  // asked with g_answer: each one's child there
  size_t answered = 0;                        // how many of them (0 when none are good)
} g_walk;

// The questions of one pointer answer, sent and not yet read.
struct Questions {
  bool pending = false;
  xcb_query_pointer_cookie_t pointer{};
  std::array<xcb_translate_coordinates_cookie_t, kWalkAhead> walk{};
  size_t count = 0;
} g_questions;

Display* g_asked_on = nullptr;   // the connection the last answer came from
bool g_used_in_event = false;    // the running (or last) timer event asked for the pointer

void send_questions(Display* dpy) {
  xcb_connection_t* c = XGetXCBConnection(dpy);
  const xcb_window_t root = static_cast<xcb_window_t>(DefaultRootWindow(dpy));
  g_questions.pointer = xcb_query_pointer(c, root);
  // Only an answer shared within a timer event serves a later walk.
  g_questions.count = g_timer_events > 0 ? g_walk.count : 0;
  for (size_t i = 0; i < g_questions.count; ++i)
    g_questions.walk[i] = xcb_translate_coordinates(c, root, static_cast<xcb_window_t>(g_walk.windows[i]),
                                                    static_cast<int16_t>(g_walk.x),
                                                    static_cast<int16_t>(g_walk.y));
  g_questions.pending = true;
  g_asked_on = dpy;
}

void drop_questions() {
  if (!g_questions.pending) return;
  xcb_connection_t* c = XGetXCBConnection(g_asked_on);
  xcb_discard_reply(c, g_questions.pointer.sequence);
  for (size_t i = 0; i < g_questions.count; ++i) xcb_discard_reply(c, g_questions.walk[i].sequence);
  g_questions.pending = false;
}

PointerAnswer take_answers(Display* dpy) {
  xcb_connection_t* c = XGetXCBConnection(dpy);
  g_questions.pending = false;
  PointerAnswer answer;
  if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, g_questions.pointer, nullptr)) {
    answer.valid = reply->same_screen != 0;
    answer.x = reply->root_x;
    answer.y = reply->root_y;
    answer.top = reply->child;
    answer.mask = reply->mask;
    std::free(reply);
  }
  g_walk.answered = 0;
  bool good = true;
  for (size_t i = 0; i < g_questions.count; ++i) {
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(c, g_questions.walk[i], nullptr);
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
  if (g_questions.pending && g_asked_on != dpy) drop_questions();
  if (!g_questions.pending) send_questions(dpy);
  g_answer = take_answers(dpy);
  g_shared = g_timer_events > 0;
  g_used_in_event = g_timer_events > 0;
  return g_answer;
}

void timer_event_begins() {
  ++g_timer_events;
  g_shared = false;
  drop_questions();
  // A tick reads the pointer at once: when the last one did, the questions go
  // out now and their answers come back while the tick starts its work.
  if (g_timer_events == 1 && g_used_in_event && g_asked_on) {
    send_questions(g_asked_on);
    xcb_flush(XGetXCBConnection(g_asked_on));
  }
  g_used_in_event = false;
}

void timer_event_ends() {
  --g_timer_events;
  g_shared = false;
  drop_questions();
}

void forget_pointer_answer() {
  g_shared = false;
  drop_questions();
}

Window deepest_window_at(Display* dpy, Window from, int x, int y) {
  const Window root = DefaultRootWindow(dpy);
  // The answers asked with this timer event's pointer answer, when this walk
  // is the last one again.
  const bool ahead = g_timer_events > 0 && g_shared && x == g_walk.x && y == g_walk.y;
  const size_t answered = ahead ? g_walk.answered : 0;
  WalkAhead next;
  next.x = x;
  next.y = y;
  Window current = from;
  // Down through the mapped child that holds the point, as deep as it goes.
  for (size_t depth = 0; depth < 64; ++depth) {
    if (depth < kWalkAhead) next.windows[next.count++] = current;
    Window child = 0;
    if (depth < answered && g_walk.windows[depth] == current) {
      child = g_walk.children[depth];
    } else {
      int wx = 0, wy = 0;
      if (!XTranslateCoordinates(dpy, root, current, x, y, &wx, &wy, &child)) return 0;
    }
    if (child == 0) break;
    current = child;
  }
  g_walk = next;
  return current;
}

}  // namespace platform::internal
