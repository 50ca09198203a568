/*
 * Plays the source side of an XDND drag on a connection of its own. It checks the target's
 * XdndAware version, makes a hidden 1x1 window that owns XdndSelection, and announces a
 * text/uri-list drag. It sends one position with the copy action, then loops over events: it
 * answers selection requests with the CRLF-separated file URI list and waits for XdndStatus and
 * XdndFinished. file_uri builds each list entry, Atoms interns the protocol names once per call,
 * and send_message carries every 32-bit client message.
 */
#include "drag_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "x_display.h"

namespace test_support {
namespace {

// "file:///a%20b" for "/a b": bytes outside the unreserved set are escaped.
std::string file_uri(const std::string& path) {
  // Escapes each byte as two hex digits, so a space (0x20) becomes "%20" and the UTF-8 byte 0xC3
  // becomes "%C3".
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  // Reading the bytes as unsigned char keeps c >> 4 within 0..15 for bytes of 0x80 and up, so the
  // hex index stays inside the table.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Interning with only_if_exists False creates any name the server lacks, so every field holds a
// usable atom.
struct Atoms {
  Atom aware, enter, position, status, drop, finished, leave, selection, action_copy, uri_list;
  explicit Atoms(Display* dpy)
      : aware(XInternAtom(dpy, "XdndAware", False)),
        enter(XInternAtom(dpy, "XdndEnter", False)),
        position(XInternAtom(dpy, "XdndPosition", False)),
        status(XInternAtom(dpy, "XdndStatus", False)),
        drop(XInternAtom(dpy, "XdndDrop", False)),
        finished(XInternAtom(dpy, "XdndFinished", False)),
        leave(XInternAtom(dpy, "XdndLeave", False)),
        selection(XInternAtom(dpy, "XdndSelection", False)),
        action_copy(XInternAtom(dpy, "XdndActionCopy", False)),
        uri_list(XInternAtom(dpy, "text/uri-list", False)) {}
};

// With an empty event mask, XSendEvent delivers the message to the client that created target. The
// flush makes the message leave before the caller starts waiting for replies.
void send_message(Display* dpy, Window target, Atom type, long l0, long l1, long l2, long l3,
                  long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = dpy;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &event);
  XFlush(dpy);
}

// The XdndAware version of the window, 0 when it takes no drops.
long aware_version(Display* dpy, Window w, const Atoms& atoms) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long version = 0;
  // Asks for one 32-bit item of any type. A window without the property yields no data, and the
  // version stays 0.
  if (XGetWindowProperty(dpy, w, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Xlib returns format-32 property items as longs, hence the long read.
    if (count == 1) version = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return version;
}

}  // namespace

bool drop_files(uint32_t top_level, int x, int y, const std::vector<std::string>& paths,
                milliseconds timeout) {
  // A connection of its own: the selection events must not be taken by other helpers.
  Display* dpy = XOpenDisplay(nullptr);
  // A missing display, a zero window or an empty path list gives false without sending anything,
  // and any display that was opened is closed.
  if (!dpy || !top_level || paths.empty()) {
    if (dpy) XCloseDisplay(dpy);
    return false;
  }
  Atoms atoms(dpy);
  Window target = top_level;
  long version = aware_version(dpy, target, atoms);
  if (version <= 0) {
    XCloseDisplay(dpy);
    return false;
  }
  // Uses the lower of the target's version and 5. A target advertising 4 gets 4 << 24 = 0x04000000
  // in XdndEnter.
  if (version > 5) version = 5;

  std::string data;
  for (const std::string& p : paths) data += file_uri(p) + "\r\n";

  // This source window is never mapped; it only gives the messages a source id and owns the
  // selection.
  Window source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  // Owning XdndSelection makes the target's requests for the data arrive on this connection as
  // SelectionRequest events.
  XSetSelectionOwner(dpy, atoms.selection, source, CurrentTime);
  // Bit 0 of l[1] stays clear because the only type offered is the one in l[2].
  send_message(dpy, target, atoms.enter, static_cast<long>(source), version << 24,
               static_cast<long>(atoms.uri_list), 0, 0);
  // The root coordinates share one long, x in the high 16 bits and y in the low 16, so (100, 200)
  // gives 0x006400C8.
  send_message(dpy, target, atoms.position, static_cast<long>(source), 0, (x << 16) | (y & 0xFFFF),
               CurrentTime, static_cast<long>(atoms.action_copy));

  // The stage makes only the first XdndStatus trigger the drop; later status messages are ignored.
  enum class Stage { WaitStatus, WaitFinished } stage = Stage::WaitStatus;
  bool accepted = false, finished = false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polling XPending with a 2 ms sleep, instead of blocking in XNextEvent, lets the deadline end
  // the wait.
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    if (!XPending(dpy)) {
      std::this_thread::sleep_for(milliseconds(2));
      continue;
    }
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == SelectionRequest) {
      // The target asks for the dragged data.
      XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      reply.xselection.property = None;
      // The same bytes serve for the URI, UTF8_STRING and STRING targets. Any other target gets
      // property None, which refuses it.
      if (request.target == atoms.uri_list ||
          request.target == XInternAtom(dpy, "UTF8_STRING", False) || request.target == XA_STRING) {
        // A requestor that names no property gets the data in a property named after the target.
        Atom property = request.property == None ? request.target : request.property;
        XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        reply.xselection.property = property;
      }
      XSendEvent(dpy, request.requestor, False, NoEventMask, &reply);
      XFlush(dpy);
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status &&
               stage == Stage::WaitStatus) {
      // Bit 0 of l[1] says whether the target accepts. A refusal leaves the loop without dropping.
      accepted = (event.xclient.data.l[1] & 1) != 0;
      if (!accepted) break;
      send_message(dpy, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
      stage = Stage::WaitFinished;
    } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      finished = true;
    }
  }
  // On a refusal or a timeout, XdndLeave tells the target that the drag is over.
  if (!finished) send_message(dpy, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
  XDestroyWindow(dpy, source);
  XCloseDisplay(dpy);
  return accepted && finished;
}

}  // namespace test_support
