// One run of the real Tunelet program for an end-to-end test: started as a child
// on SDL's disk audio driver, found on the screen by its title, driven with real
// X input (xdotool / XTest), heard through the captured audio and seen through
// the widget probe (widget_probe.cpp).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_sounds.h"

namespace player_test {

// What a named widget shows.
struct WidgetState {
  std::string kind;  // Qt class name
  std::string text;  // caption (button, label) or window title
  bool enabled = false;
  bool visible = false;
  int value = 0, minimum = 0, maximum = 0;  // sliders
};
using WidgetStates = std::map<std::string, WidgetState>;  // by UTF-8 object name

// A fresh temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct StartOptions {
  std::string program;            // default: the built tunelet
  std::vector<std::string> args;  // after the program's name
  std::string working_folder;     // default: the temporary folder
};

class TuneletSession {
 public:
  explicit TuneletSession(const StartOptions& options);
  ~TuneletSession();  // ends the program if it still runs

  // Waits for the window "Tunelet v0.1" to be shown; false after the timeout.
  bool wait_for_window();
  WidgetStates widgets();
  WidgetState widget(const std::string& name) { return widgets()[name]; }
  // Polls every 50 ms until the condition holds; false after the timeout.
  bool wait_until(const std::function<bool(const WidgetStates&)>& condition,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

  // Real X input at window client coordinates.
  void click(int x, int y);
  void press_key(const std::string& key);  // xdotool key name, to the focused widget
  // Screen coordinates of a client point.
  int screen_x(int x) const { return window_x_ + x; }
  int screen_y(int y) const { return window_y_ + y; }

  // Drags the files from a helper window onto the player window (XDND).
  bool drop_files(const std::vector<std::string>& paths);

  Capture& capture() { return capture_; }
  std::string stderr_text() const;
  const TempFolder& folder() const { return folder_; }

 private:
  void end_drop_source();

  TempFolder folder_;
  pid_t drop_source_ = -1;
  std::string probe_socket_;
  std::string stderr_path_;
  pid_t pid_ = -1;
  int window_x_ = 0, window_y_ = 0;
  Capture capture_;
};

// Runs a command (argument vector, no shell) and returns what it wrote on stdout.
std::string run_command(const std::vector<std::string>& argv);

void sleep_for(double seconds);

}  // namespace player_test
