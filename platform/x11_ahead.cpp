/*
 * Sets up the raw input watch that AskedAhead relies on and splits the pointer query in two.
 * ask_pointer sends a QueryPointer request without waiting and returns only its sequence number.
 * take_pointer later rebuilds the cookie from that number, waits for the reply and copies it into
 * a PointerReply, so the request can travel while the caller does other work.
 */
#include "platform/x11_ahead.h"

#include <X11/extensions/XInput2.h>

#include <cstdlib>

namespace platform::x11 {

bool select_raw_input(Display* dpy, bool keys) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)) return false;
  // From 2.1 on, raw events reach every client that selects them, grabs or not.
  int major = 2, minor = 2;
  // XIQueryVersion is told the highest version this code knows (2.2) and gives back what the
  // server supports; a server below 2.1 is refused.
  if (XIQueryVersion(dpy, &major, &minor) != Success || (major == 2 && minor < 1)) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XISetMask(bits, XI_RawButtonPress);
  XISetMask(bits, XI_RawButtonRelease);
  if (keys) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
  }
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  const bool selected = XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1) == Success;
  XSync(dpy, False);
  return selected;
}

unsigned int ask_pointer(xcb_connection_t* c, Window window) {
  return xcb_query_pointer(c, static_cast<xcb_window_t>(window)).sequence;
}

PointerReply take_pointer(xcb_connection_t* c, unsigned int sequence) {
  PointerReply answer;
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer_cookie_t{sequence}, nullptr);
  // Without a reply the default answer is returned, so same_screen reads false.
  if (!reply) return answer;
  answer.same_screen = reply->same_screen != 0;
  answer.root_x = reply->root_x;
  answer.root_y = reply->root_y;
  answer.x = reply->win_x;
  answer.y = reply->win_y;
  answer.child = reply->child;
  answer.mask = reply->mask;
  std::free(reply);
  return answer;
}

}  // namespace platform::x11
