// Replies asked of the X server one use ahead. A program that asks the same
// question every frame (where is the pointer, which keys are down) would wait a
// round trip each time; asked again as soon as an answer is used, the next
// answer is normally waiting in the connection when it is wanted.
//
// A reply asked ahead stands for a fresh one only while no raw input event has
// come since it was asked. Raw events, selected on the root window, come for
// every move, click and key of any device wherever the pointer is and whatever
// holds a grab (XInput 2.1), so input is seen exactly as a direct query sees it.
// What sends no raw event (another program warping the pointer, windows mapped
// or moved, the focus) is seen one use later, and never later than kLongestAhead.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

namespace platform::x11 {

using Clock = std::chrono::steady_clock;

// Uses this close together share one answer: the calls of one frame.
constexpr auto kSameMoment = std::chrono::milliseconds(2);
// A reply asked longer ago than this is not used: the server is asked afresh.
constexpr auto kLongestAhead = std::chrono::milliseconds(100);

// Selects raw pointer events (and key events when `keys`) on the root window for
// this connection. False when the server cannot send them to every client.
bool select_raw_input(Display* dpy, bool keys);

// When a reply asked ahead may stand for a fresh one: `events` counts the events
// read from the connection so far.
struct AskedAt {
  bool pending = false;
  Clock::time_point sent;
  uint64_t events = 0;

  bool usable(bool watched, uint64_t events_now, Clock::time_point now) const {
    return pending && watched && events == events_now && now - sent < kLongestAhead;
  }
  void mark(uint64_t events_now, Clock::time_point now) {
    pending = true;
    sent = now;
    events = events_now;
  }
};

// One question. `ask(c)` sends the request and returns its sequence number;
// `take(c, sequence)` reads its reply into an Answer. Without a watch on raw
// events (`watched` false) every use asks the server and waits, as a plain
// query would.
template <typename Answer>
class AskedAhead {
 public:
  template <typename Ask, typename Take>
  const Answer& get(xcb_connection_t* c, bool watched, uint64_t events, Ask ask, Take take) {
    const Clock::time_point now = Clock::now();
    if (answered_ && (!watched || events == answer_events_) && now - answered_at_ < kSameMoment)
      return answer_;
    unsigned int sequence = sequence_;
    if (at_.usable(watched, events, now)) {
      answer_events_ = at_.events;
    } else {
      if (at_.pending) xcb_discard_reply(c, sequence_);
      sequence = ask(c);
      answer_events_ = events;
    }
    at_.pending = false;
    answer_ = take(c, sequence);
    answered_ = true;
    answered_at_ = now;
    if (watched) {
      sequence_ = ask(c);
      at_.mark(events, now);
      xcb_flush(c);
    }
    return answer_;
  }

  // Drops the question asked ahead (the connection is closing, or the question changed).
  void forget(xcb_connection_t* c) {
    if (at_.pending && c) xcb_discard_reply(c, sequence_);
    at_.pending = false;
    answered_ = false;
  }

 private:
  AskedAt at_;
  unsigned int sequence_ = 0;
  Answer answer_{};
  bool answered_ = false;
  Clock::time_point answered_at_;
  uint64_t answer_events_ = 0;
};

}  // namespace platform::x11
