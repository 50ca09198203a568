// An X server of the test's own (Xvfb on a free display), for tests that take
// the server away or cut a client's connection without disturbing any other
// test. The helpers of x_input.h, x_windows.h and x_screen.h reach it through display().
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "child_process.h"

namespace test_support {

class OwnXServer {
 public:
  // Starts the server and connects to it; nullptr when either fails.
  static std::unique_ptr<OwnXServer> start();
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // "DISPLAY=:N", for a child's environment.
  std::string display_env() const { return "DISPLAY=" + name_; }

  // The test's connection to that server, for the input, window and pixel
  // helpers; nullptr once stopped.
  Display* display() const { return display_; }

  // A window inside top that another client made (the engine's surface in the
  // program's window); 0 when none came in time.
  Window foreign_child(Window top, milliseconds timeout = milliseconds(10000));
  // A viewable top-level window other than top (a popup menu); 0 when none came in time.
  Window other_top_level(Window top, milliseconds timeout = milliseconds(5000));

  // Closes the connection of the client that made window, as xkill does.
  void kill_client(Window window);
  // Ends the server (SIGTERM, so it removes its socket) and waits until it has gone.
  void stop();

 private:
  OwnXServer() = default;

  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace test_support
