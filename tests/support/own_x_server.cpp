#include "own_x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <signal.h>

#include <cctype>
#include <functional>
#include <thread>
#include <vector>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Windows vanish under the queries here; that is an answer, not a reason to exit.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Window poll_for(milliseconds timeout, const std::function<Window()>& look) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (Window found = look()) return found;
    if (Clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

std::vector<Window> children(Display* dpy, Window w) {
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  std::vector<Window> result;
  if (!XQueryTree(dpy, w, &root, &parent, &list, &n)) return result;
  result.assign(list, list + n);
  if (list) XFree(list);
  return result;
}

bool viewable(Display* dpy, Window w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(dpy, w, &attributes) && attributes.map_state == IsViewable;
}

std::string title_of(Display* dpy, Window w) {
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  for (auto [property, type] : {std::pair{XInternAtom(dpy, "_NET_WM_NAME", False), utf8},
                                std::pair{Atom(XA_WM_NAME), Atom(XA_STRING)}}) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(dpy, w, property, 0, 4096, False, type, &actual, &format, &count,
                           &after, &data) == Success && data) {
      if (actual == type && format == 8) value.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    if (!value.empty()) return value;
  }
  return "";
}

// The window of another client than `owner` in the tree below w.
Window foreign_below(Display* dpy, Window w, unsigned long owner, unsigned long client_mask) {
  for (Window child : children(dpy, w)) {
    if ((child & client_mask) != owner) return child;
    if (Window found = foreign_below(dpy, child, owner, client_mask)) return found;
  }
  return 0;
}

}  // namespace

std::unique_ptr<OwnXServer> OwnXServer::start() {
  std::unique_ptr<OwnXServer> server(new OwnXServer);
  // The server picks a free display and writes its number to fd 2, which the
  // child helper reads as stderr lines.
  server->server_ = ChildProcess::start(
      "/usr/bin/Xvfb", {"-displayfd", "2", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  if (!server->server_) return nullptr;
  const auto deadline = Clock::now() + milliseconds(10000);
  while (server->name_.empty() && Clock::now() < deadline && server->server_->running()) {
    for (const std::string& line : server->server_->lines())
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
          line.find_first_not_of("0123456789") == std::string::npos)
        server->name_ = ":" + line;
    if (server->name_.empty()) std::this_thread::sleep_for(milliseconds(20));
  }
  if (server->name_.empty()) return nullptr;
  server->display_ = XOpenDisplay(server->name_.c_str());
  if (!server->display_) return nullptr;
  XSetErrorHandler(ignore_x_error);
  return server;
}

OwnXServer::~OwnXServer() { stop(); }

Window OwnXServer::find_window(const std::string& title, milliseconds timeout) {
  return poll_for(timeout, [&]() -> Window {
    for (Window w : children(display_, DefaultRootWindow(display_)))
      if (viewable(display_, w) && title_of(display_, w) == title) return w;
    return 0;
  });
}

Window OwnXServer::foreign_child(Window top, milliseconds timeout) {
  const unsigned long client_mask = ~static_cast<unsigned long>(
      xcb_get_setup(XGetXCBConnection(display_))->resource_id_mask);
  return poll_for(timeout, [&] { return foreign_below(display_, top, top & client_mask, client_mask); });
}

Window OwnXServer::other_top_level(Window top, milliseconds timeout) {
  return poll_for(timeout, [&]() -> Window {
    for (Window w : children(display_, DefaultRootWindow(display_)))
      if (w != top && viewable(display_, w)) return w;
    return 0;
  });
}

bool OwnXServer::origin(Window window, int* x, int* y) {
  Window child = 0;
  return XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, x, y, &child);
}

void OwnXServer::move_pointer(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
}

void OwnXServer::button(int number, bool down) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(number), down ? True : False, CurrentTime);
  XSync(display_, False);
}

void OwnXServer::key(const std::string& keysym_name) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name.c_str()));
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void OwnXServer::kill_client(Window window) {
  XKillClient(display_, window);
  XSync(display_, False);
}

void OwnXServer::stop() {
  // Our own connection goes first: Xlib would end this test on its loss.
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (!server_) return;
  ::kill(server_->pid(), SIGTERM);
  if (!server_->wait_exit(milliseconds(10000))) server_->kill();
  server_.reset();
}

}  // namespace test_support
