// The real editor inside the test process, under the X server of the test run:
// the platform runtime, the window with its engine, real X input through XTest,
// and pixels read back from the screen. The test thread is the UI thread, so
// waiting means running the toolkit's events (the 30 ms tick among them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "near_colour.h"
#include "platform/text.h"

namespace editor_test {

// Runs the toolkit's events for about ms milliseconds.
void pump(int ms);
// Runs them until the editor has run `ticks` more whole ticks (so every one
// of them read the input given before), at most 5 s.
void settle(int ticks = 3);

// Real X input (XTest), handled by the server before the call returns.
void move_pointer(int screen_x, int screen_y);
// Moves the pointer as XWarpPointer does (xdotool mousemove, remote-control
// tools): no input event, only a core motion to the window it lands on.
void warp_pointer(int screen_x, int screen_y);
void button(int number, bool down);  // 1 left, 3 right
void key(const char* keysym_name, bool down);

// Input for menus and boxes, which run nested event loops: each step waits
// until its window shows (a popup menu, or a modal box) and has settled, then
// acts; start() gives the input that opens the first one. Returns when every
// step has run (false after timeout_ms).
struct UiStep {
  enum Wait { Popup, Modal } wait;
  std::string keys;            // keysym names, blank-separated
  bool release_right = false;  // first let go of the right button that opened a menu
};
bool run_ui_steps(const std::vector<UiStep>& steps, const std::function<void()>& start,
                  int timeout_ms = 10000);
// Presses and releases each key of a blank-separated list of keysym names.
void press_keys(const std::string& keysym_names);

// 0xRRGGBB of a screen pixel.
uint32_t screen_pixel(int screen_x, int screen_y);

// Resizes a top-level window (no window manager: the client area itself).
void resize_window(uint32_t window, int w, int h);

// Screen position of a window's origin.
void window_origin(uint32_t window, int* x, int* y);

// Starts the runtime and the editor once per process; later calls only reset
// the layout (no items, no background, nothing selected, buttons up).
void start_editor();
void reset_editor();

// Canvas pixels <-> screen: the canvas picture box's origin on the screen.
struct CanvasPoint {
  int x, y;
};
CanvasPoint canvas_origin();
void move_to_canvas(int x, int y);
void warp_to_canvas(int x, int y);
uint32_t canvas_pixel(int x, int y);

// A drag with the left button from one canvas point to another, a few ticks
// at each step so every reading is seen.
void drag_on_canvas(int from_x, int from_y, int to_x, int to_y);

// Captures what the process writes on stderr (message box lines) until stop.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string text();  // everything so far, as UTF-8

 private:
  int saved_fd_ = -1;
  std::string path_;
};

// Path of a scratch file in the test's temporary folder.
std::string scratch_path(const std::string& name);

// Colour distance test for pixels that go through blending.
using test_support::near_colour;

}  // namespace editor_test
