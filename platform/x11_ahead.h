// Answers of the X server kept while nothing has changed them. A program that
// asks the same question every frame (where is the pointer, which keys are
// down) would otherwise talk to the server every frame, and each request wakes
// the server and costs a round trip.
//
// An answer stays good while no event has come since it was asked: raw input
// events, selected on the root window, come for every move, click and key of
// any device wherever the pointer is and whatever holds a grab (XInput 2.1),
// and the callers also select the structure events that change their answers.
// What sends no event at all (another program warping the pointer) is caught by
// asking again once an answer is kRefresh old: the next answer is asked ahead,
// three quarters of the way, so that it is waiting in the connection when it is
// wanted.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

namespace platform::x11 {

using Clock = std::chrono::steady_clock;

// Uses this close together (the calls of one frame) share one answer, or one
// read of the connection.
constexpr auto kSameMoment = std::chrono::milliseconds(2);
// The longest an answer is used while no event says it changed.
constexpr auto kRefresh = std::chrono::milliseconds(500);

// Selects raw pointer events (and key events when `keys`) on the root window for
// this connection. False when the server cannot send them to every client.
bool select_raw_input(Display* dpy, bool keys);

// The pointer as XQueryPointer tells it, relative to the window asked about.
struct PointerReply {
  bool same_screen = false;  // false also when the server gave no answer
  int root_x = 0, root_y = 0;
  int x = 0, y = 0;  // on the window asked about
  Window child = 0;  // its child under the pointer
  unsigned int mask = 0;
};

// The pointer question for AskedAhead: ask_pointer(c, window), then take_pointer.
unsigned int ask_pointer(xcb_connection_t* c, Window window);
PointerReply take_pointer(xcb_connection_t* c, unsigned int sequence);

// One question. `ask(c)` sends the request and returns its sequence number;
// `take(c, sequence)` reads its reply into an Answer. Without a watch on raw
// events (`watched` false) every use but those of one moment asks the server
// and waits, as a plain query would.
template <typename Answer>
class AskedAhead {
 public:
  template <typename Ask, typename Take>
  const Answer& get(xcb_connection_t* c, bool watched, uint64_t events, Ask ask, Take take) {
    const Clock::time_point now = Clock::now();
    const bool still_good =
        answered_ && (watched ? events == answer_events_ && now - asked_at_ < kRefresh
                              : now - answered_at_ < kSameMoment);
    if (!still_good) {
      unsigned int sequence = sequence_;
      if (at_.pending && watched && at_.events == events && now - at_.sent < kRefresh) {
        answer_events_ = at_.events;
        asked_at_ = at_.sent;
      } else {
        if (at_.pending) xcb_discard_reply(c, sequence_);
        sequence = ask(c);
        answer_events_ = events;
        asked_at_ = now;
      }
      at_.pending = false;
      answer_ = take(c, sequence);
      answered_ = true;
      answered_at_ = now;
    }
    if (watched && !at_.pending && now - asked_at_ > kRefresh * 3 / 4) {
      sequence_ = ask(c);
      at_ = {true, now, events};
      xcb_flush(c);
    }
    return answer_;
  }

  // Drops the answer and the question asked ahead (the question changed, or
  // the caller knows the answer is out of date).
  void forget(xcb_connection_t* c) {
    if (at_.pending && c) xcb_discard_reply(c, sequence_);
    at_.pending = false;
    answered_ = false;
  }

 private:
  struct AskedAt {
    bool pending = false;
    Clock::time_point sent;
    uint64_t events = 0;  // events read before it was sent
  } at_;                  // the request asked ahead, if any
  unsigned int sequence_ = 0;
  Answer answer_{};
  bool answered_ = false;
  Clock::time_point asked_at_;     // when the answer's request was sent
  Clock::time_point answered_at_;  // when its reply was read
  uint64_t answer_events_ = 0;     // events read before its request was sent
};

}  // namespace platform::x11
