// Program start and end on a Qt application.
#include "platform/runtime.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/forms.h"
#include "platform/internal/runtime_state.h"

namespace platform {
namespace {

void (*exit_routine)() = nullptr;
std::atomic<bool> exit_routine_ran{false};

void run_exit_routine_once() {
  if (exit_routine_ran.exchange(true)) return;
  if (exit_routine) exit_routine();
}

// A program whose main returns normally still gets its exit routine.
void exit_routine_at_exit() { run_exit_routine_once(); }

[[noreturn]] void exit_now(int code) {
  std::fflush(nullptr);
  // No static destructors: the engine's threads and windows may still be alive.
  ::_exit(code);
}

// The box runs an event loop of its own: the program's timers would go on
// ticking under it and call the engine again.
void stop_timers() {
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QTimer* timer : window->findChildren<QTimer*>()) timer->stop();
  for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>()) timer->stop();
}

}  // namespace

namespace internal {

void ensure_application() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "program";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace internal

void runtime_start(int& argc, char** argv) {
  std::vector<Text> args;
  for (int i = 1; i < argc; ++i) args.push_back(system_path(argv[i]));
  internal::set_command_line(std::move(args));

  // The toolkit sees only the program's name: an argument such as "-platform"
  // or "-reverse" is a file name to the program, never an option to Qt.
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  if (!qt_argv[0]) qt_argv[0] = const_cast<char*>("program");
  if (!QApplication::instance())
    new QApplication(qt_argc, qt_argv);  // lives until the process ends

  Text folder = program_folder();
  if (!folder.empty() && ::chdir(native_path(folder).c_str()) != 0) {
    // Keep the start folder; relative paths then name files there.
  }
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(exit_routine_at_exit);
  }
  // A write to an X server that has gone away must fail as an I/O error, which
  // the toolkit and Xlib answer by ending the program, not kill it by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

void register_exit_routine(void (*routine)()) { exit_routine = routine; }

void end_program(int32_t code) {
  run_exit_routine_once();
  exit_now(code);
}

void fatal_error(int32_t code, const Text& message) {
  internal::ensure_application();
  static bool box_shown = false;
  if (box_shown) {
    // Raised from an event under the first box: that box, naming the first
    // error, stays the one shown; the program ends when it is closed.
    while (QApplication::activeModalWidget())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    exit_now(-1);
  }
  box_shown = true;
  stop_timers();
  Text text = GBK("运行时出错!\r\n\r\n");
  if (code != 0) text += GBK("错误代码：") + std::to_string(code) + "\r\n\r\n";
  text += GBK("错误信息：") + message + "\r\n";
  message_box(text, MB_ICONERROR, GBK("错误"));
  exit_routine_ran = true;  // the exit routine is skipped
  exit_now(-1);
}

int32_t message_loop() {
  internal::ensure_application();
  return QApplication::exec();
}

}  // namespace platform
