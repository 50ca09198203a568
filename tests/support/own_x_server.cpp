#include "own_x_server.h"

#include <X11/Xlib-xcb.h>
#include <signal.h>

#include <functional>

#include "wait_until.h"
#include "x_windows.h"

namespace test_support {
namespace {

// Windows vanish under the queries here; that is an answer, not a reason to exit.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The first window look() finds within timeout; 0 when none came.
Window poll_for(milliseconds timeout, const std::function<Window()>& look) {
  Window found = 0;
  wait_until([&] { return (found = look()) != 0; }, timeout);
  return found;
}

// The window of another client than `owner` in the tree below w.
Window foreign_below(Display* dpy, Window w, unsigned long owner, unsigned long client_mask) {
  for (Window child : child_windows(dpy, static_cast<uint32_t>(w))) {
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
  wait_until(
      [&] {
        for (const std::string& line : server->server_->lines())
          if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            server->name_ = ":" + line;
        return !server->name_.empty() || !server->server_->running();
      },
      milliseconds(10000));
  if (server->name_.empty()) return nullptr;
  server->display_ = XOpenDisplay(server->name_.c_str());
  if (!server->display_) return nullptr;
  XSetErrorHandler(ignore_x_error);
  return server;
}

OwnXServer::~OwnXServer() { stop(); }

Window OwnXServer::foreign_child(Window top, milliseconds timeout) {
  const unsigned long client_mask =
      ~static_cast<unsigned long>(xcb_get_setup(XGetXCBConnection(display_))->resource_id_mask);
  return poll_for(timeout,
                  [&] { return foreign_below(display_, top, top & client_mask, client_mask); });
}

Window OwnXServer::other_top_level(Window top, milliseconds timeout) {
  return poll_for(timeout, [&]() -> Window {
    for (uint32_t w : top_level_windows(display_))
      if (w != top) return w;
    return 0;
  });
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
