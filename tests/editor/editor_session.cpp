/*
 * Drives the live editor from the test thread, where every wait runs Qt events. pump runs events
 * in 5 ms slices with 1 ms sleeps. settle waits, for at most 5 s, until completed_ticks has grown
 * by the requested count. run_ui_steps uses a 15 ms QTimer, which also fires inside the nested
 * loops of menus and boxes, to send keys once a popup or modal has been visible for 150 ms.
 * start_editor starts the runtime only once per process and then resets the layout. StderrCapture
 * redirects file descriptor 2 into a scratch file.
 */
#include "editor_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "editor/item_commands.h"
#include "editor/model.h"
#include "editor/program.h"
#include "editor/tick.h"
#include "editor/window.h"
#include "platform/runtime.h"
#include "temp_folder.h"

namespace editor_test {
void pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The do-while makes at least one pass, even when ms is 0.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < end);
}

void settle(int ticks) {
  // The target is taken from the current count. The 5 s deadline stops a stalled tick from hanging
  // the test.
  const uint64_t target = completed_ticks() + static_cast<uint64_t>(ticks);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (completed_ticks() < target && std::chrono::steady_clock::now() < end) pump(2);
}

bool run_ui_steps(const std::vector<UiStep>& steps, const std::function<void()>& start,
                  int timeout_ms) {
  using clock = std::chrono::steady_clock;
  size_t next = 0;
  // A default time point means the step's window has not been seen yet.
  clock::time_point shown_since{};
  QTimer timer;
  timer.setInterval(15);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (next >= steps.size()) return;
    const UiStep& step = steps[next];
    QWidget* open = step.wait == UiStep::Popup ? QApplication::activePopupWidget()
                                               : QApplication::activeModalWidget();
    // When no window is showing, the 150 ms wait restarts from the next sighting.
    if (!open || !open->isVisible()) {
      shown_since = {};
      return;
    }
    const auto now = clock::now();
    if (shown_since == clock::time_point{}) shown_since = now;
    if (now - shown_since < std::chrono::milliseconds(150)) return;  // let it take the keyboard
    // The right button that opened the menu is released before keys are sent to it.
    if (step.release_right) button(3, false);
    press_keys(step.keys);
    ++next;
    shown_since = {};
  });
  timer.start();
  // The timer is already running before start(), so the first window that start opens is caught.
  start();
  const auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
  while (next < steps.size() && clock::now() < end) pump(10);
  timer.stop();
  // Gives the last step's keys time to be handled before the caller checks results.
  pump(150);
  if (next != steps.size()) {
    std::fprintf(stderr, "ui steps: %zu of %zu ran; popup %p modal %p\n", next, steps.size(),
                 static_cast<void*>(QApplication::activePopupWidget()),
                 static_cast<void*>(QApplication::activeModalWidget()));
  }
  return next == steps.size();
}

void start_editor() {
  static bool started = false;
  if (!started) {
    started = true;
    // Qt needs argc and argv to outlive the application object, hence the statics.
    static int argc = 1;
    static char name[] = "editor_x_test";
    static char* argv[] = {name, nullptr};
    platform::runtime_start(argc, argv);
    init_editor_program();
    if (!load_editor_window()) throw std::runtime_error("cannot load the editor window");
    open_editor_window();
    pump(500);
  }
  reset_editor();
}

void reset_editor() {
  // Releases the buttons and arrow keys, so a failed test cannot leave them held for the next one.
  button(1, false);
  button(3, false);
  for (const char* k : {"Left", "Right", "Up", "Down"}) key(k, false);
  move_pointer(5, 5);  // off the window
  pump(60);
  reset_editor_globals();
  background_sprite->CreateByHandle(0, 0, 0, 0, 0);
  // Restores the canvas size that tests expect when no background is loaded (width 713).
  canvas_box().move(1, 1, 713, 600);
  for (int pane = 0; pane < 3; ++pane) status_bar().set_pane_text(pane, "");
  // Puts back the captions that the border and blend toggles rewrite.
  item_menu().set_caption(menu_entry::toggle_border, GBK("隐藏边框"));
  item_menu().set_caption(menu_entry::toggle_blend, GBK("置混合(颜色_乘)"));
  pump(60);
}

CanvasPoint canvas_origin() {
  CanvasPoint p{};
  window_origin(canvas_box().window_handle(), &p.x, &p.y);
  return p;
}

void move_to_canvas(int x, int y) {
  const CanvasPoint o = canvas_origin();
  move_pointer(o.x + x, o.y + y);
}

void warp_to_canvas(int x, int y) {
  const CanvasPoint o = canvas_origin();
  warp_pointer(o.x + x, o.y + y);
}

uint32_t canvas_pixel(int x, int y) {
  const CanvasPoint o = canvas_origin();
  return screen_pixel(o.x + x, o.y + y);
}

void drag_on_canvas(int from_x, int from_y, int to_x, int to_y) {
  // A settle after each step lets a tick read every intermediate state.
  move_to_canvas(from_x, from_y);
  settle();
  button(1, true);
  settle();
  move_to_canvas(to_x, to_y);
  settle();
  button(1, false);
  settle();
}

StderrCapture::StderrCapture() : path_(scratch_path("stderr.txt")) {
  // The flush sends any buffered text to the old stderr before file descriptor 2 is redirected.
  fflush(stderr);
  saved_fd_ = dup(2);
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 2);
  close(fd);
}

StderrCapture::~StderrCapture() {
  fflush(stderr);
  // Flushes what was captured, then restores the saved descriptor and closes the duplicate.
  dup2(saved_fd_, 2);
  close(saved_fd_);
}

std::string StderrCapture::text() {
  // The flush makes text() include writes still waiting in stdio's buffer.
  fflush(stderr);
  std::ifstream file(path_, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string scratch_path(const std::string& name) {
  // One folder per process, shared by every call. An empty path means the folder could not be
  // made.
  static const test_support::TempFolder folder("plankard_editor_test");
  if (folder.path().empty()) throw std::runtime_error("no temporary folder");
  return folder.file(name);
}

}  // namespace editor_test
