// One run of the real Tunelet program for an end-to-end test: started as a child
// on SDL's disk audio driver, found on the screen by its title, driven with real
// X input (XTest), heard through the captured audio and seen through the widget
// probe (widget_probe.cpp).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_sounds.h"
#include "test_support.h"

namespace player_test {

using test_support::TempFolder;

// What a named widget shows.
struct WidgetState {
  std::string kind;  // Qt class name
  std::string text;  // caption (button, label) or window title
  bool enabled = false;
  bool visible = false;
  int value = 0, minimum = 0, maximum = 0;  // sliders
};
using WidgetStates = std::map<std::string, WidgetState>;  // by UTF-8 object name

struct StartOptions {
  std::string program;            // default: the built tunelet
  std::vector<std::string> args;  // after the program's name
  std::string working_folder;     // default: the session's temporary folder
};

class TuneletSession {
 public:
  explicit TuneletSession(const StartOptions& options);

  // Waits for the window "Tunelet v0.1" to be shown and its widgets to answer.
  bool wait_for_window();
  WidgetStates widgets();
  WidgetState widget(const std::string& name) { return widgets()[name]; }
  // Asks the probe until the condition holds; false after the timeout.
  bool wait_until(const std::function<bool(const WidgetStates&)>& condition,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

  // Real X input at window client coordinates.
  void click(int x, int y);
  void press_key(const std::string& keysym_name);  // to the focused widget
  // Drops the files on the window (XDND) at a client point.
  bool drop_files(const std::vector<std::string>& paths, int x = 200, int y = 20);

  // Asks the window to close, as its close box does (WM_DELETE_WINDOW), and
  // returns the program's exit code; nullopt when it did not end in time.
  std::optional<int> close_window();

  Capture& capture() { return capture_; }
  std::string stderr_text();

 private:
  TempFolder folder_{"tunelet"};
  std::string probe_socket_;
  Capture capture_;
  std::unique_ptr<test_support::ChildProcess> child_;
  uint32_t window_ = 0;
  test_support::Rect client_;
};

}  // namespace player_test
