#include "x_input.h"

#include <X11/extensions/XTest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "x_display.h"

extern char** environ;

namespace test_support {
namespace {

void flush(Display* dpy) {
  XSync(dpy, False);
  // Give the receiving client a moment to read the event.
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void key_event(const std::string& name, bool down) {
  Display* dpy = x_display();
  if (!dpy) return;
  KeySym sym = XStringToKeysym(name.c_str());
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
  if (code == 0) return;
  XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
  flush(dpy);
}

}  // namespace

void move_pointer(int x, int y) {
  Display* dpy = x_display();
  if (!dpy) return;
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  flush(dpy);
}

void press_button(int button) {
  Display* dpy = x_display();
  if (!dpy) return;
  XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), True, CurrentTime);
  flush(dpy);
}

void release_button(int button) {
  Display* dpy = x_display();
  if (!dpy) return;
  XTestFakeButtonEvent(dpy, static_cast<unsigned>(button), False, CurrentTime);
  flush(dpy);
}

void click(int button) {
  press_button(button);
  release_button(button);
}

void click_at(int x, int y, int button) {
  move_pointer(x, y);
  click(button);
}

void press_key(const std::string& keysym_name) { key_event(keysym_name, true); }
void release_key(const std::string& keysym_name) { key_event(keysym_name, false); }

void keys(const std::string& keysym_names) {
  std::istringstream in(keysym_names);
  std::string name;
  while (in >> name) {
    press_key(name);
    release_key(name);
  }
}

bool type_text(const std::string& utf8_text) {
  std::vector<std::string> args{"xdotool", "type", "--delay", "20", "--", utf8_text};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (Display* dpy = x_display()) flush(dpy);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace test_support
