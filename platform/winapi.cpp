// Windows user and system functions over X11 and /proc.
#include "platform/winapi.h"

#include <QApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/forms.h"
#include "platform/internal/server_pointer.h"
#include "platform/internal/x11_display.h"
#include "plexa/virtual_keys.h"
#include "plexa/window_tree.h"

namespace platform {
namespace {

using internal::x_display;

bool key_down(Display* dpy, const char keys[32], KeySym sym) {
  if (sym == 0) return false;
  KeyCode code = XKeysymToKeycode(dpy, sym);
  return code != 0 && (keys[code / 8] & (1 << (code % 8)));
}

// _NET_WM_PID of the window or its nearest ancestor that has one; 0 if none.
uint32_t owner_pid(Display* dpy, Window window) {
  Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
  uint32_t pid = 0;
  // Reads the window's own pid; the walk goes on while none was found.
  const auto read_pid = [&](Window current) {
    if (current == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, current, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      pid = (format == 32 && count == 1)
                ? static_cast<uint32_t>(*reinterpret_cast<unsigned long*>(data))
                : 0;
      XFree(data);
    }
    return pid == 0;
  };
  // Up to the top level: the root's own property is not the owner's.
  window_tree::walk_up(dpy, window, read_pid,
                       [](Window, window_tree::Parentage up) { return up.parent != up.root; });
  return pid;
}

// A field of /proc/PID/status in kB ("VmRSS:"), -1 when missing.
long status_kb(const std::string& text, const char* field) {
  size_t at = text.find(field);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + std::char_traits<char>::length(field), nullptr, 10);
}

uint32_t clamp_bytes(long kb) {
  if (kb <= 0) return 0;
  unsigned long long bytes = static_cast<unsigned long long>(kb) * 1024;
  return static_cast<uint32_t>(std::min<unsigned long long>(bytes, UINT32_MAX));
}

}  // namespace

namespace {

using internal::pointer_on_root;
using internal::PointerAnswer;

// The deepest native widget of our own top-level window `top` at a screen point,
// from the toolkit's own geometry (no round trip); 0 when `top` is not ours.
// Only windows below it, such as the engine's, are left to ask the server about.
Window own_native_window_at(Window top, POINT point) {
  if (!QApplication::instance()) return 0;
  QWidget* window = QWidget::find(static_cast<WId>(top));
  if (!window || !window->isWindow() || !window->isVisible()) return 0;
  QWidget* at = window->childAt(window->mapFromGlobal(QPoint(point.x, point.y)));
  for (; at && at != window; at = at->parentWidget())
    if (at->internalWinId() != 0) return static_cast<Window>(at->internalWinId());
  return top;
}

}  // namespace

bool GetCursorPos(POINT* point) {
  Display* dpy = x_display();
  if (!dpy || !point) return false;
  const PointerAnswer state = pointer_on_root(dpy);
  if (!state.valid) return false;
  point->x = state.x;
  point->y = state.y;
  return true;
}

namespace {

// The deepest window at a screen point, asked of the toolkit and the server.
HWND window_at(Display* dpy, POINT point) {
  Window root = DefaultRootWindow(dpy);
  Window current = root;
  // At the pointer's own position the pointer query already named the top level;
  // when that is one of ours, the toolkit knows the native widget under the point.
  const PointerAnswer state = pointer_on_root(dpy);
  if (state.valid && state.x == point.x && state.y == point.y) {
    if (state.top == 0) return 0;
    const Window own = own_native_window_at(state.top, point);
    current = own ? own : state.top;
  }
  current = internal::deepest_window_at(dpy, current, point.x, point.y);
  return current == root ? 0 : static_cast<HWND>(current);
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  Display* dpy = x_display();
  return dpy ? window_at(dpy, point) : 0;
}

int16_t GetAsyncKeyState(int32_t virtual_key) {
  Display* dpy = x_display();
  if (!dpy) return 0;
  bool down = false;
  if (virtual_key >= 1 && virtual_key <= 6 && virtual_key != 3) {
    const unsigned int mask = pointer_on_root(dpy).mask;
    unsigned int wanted = virtual_key == 1   ? Button1Mask
                          : virtual_key == 2 ? Button3Mask
                          : virtual_key == 4 ? Button2Mask
                          : virtual_key == 5 ? Button4Mask
                                             : Button5Mask;
    down = (mask & wanted) != 0;
  } else {
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    const virtual_keys::KeySyms syms = virtual_keys::keysyms_of(virtual_key);
    down = key_down(dpy, keys, syms.first) || key_down(dpy, keys, syms.second);
  }
  return down ? static_cast<int16_t>(0x8000) : 0;
}

HWND GetActiveWindow() {
  if (!QApplication::instance()) return 0;
  QWidget* active = QApplication::activeWindow();
  if (active) return static_cast<HWND>(active->winId());
  // Without a window manager Qt may not have been told; ask the server who has the focus.
  Display* dpy = x_display();
  if (!dpy) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->internalWinId() != 0 && w->internalWinId() == focus)
      return static_cast<HWND>(focus);
  }
  return 0;
}

int32_t MessageBoxA(HWND, const Text& text, const Text& caption, uint32_t flags) {
  return message_box(text, flags, caption);
}

uint32_t GetWindowThreadProcessId(HWND window, uint32_t* process_id) {
  Display* dpy = x_display();
  uint32_t pid = (dpy && window) ? owner_pid(dpy, window) : 0;
  if (process_id) *process_id = pid;
  return pid;  // no thread ids here; the pid stands in, 0 for failure
}

HANDLE OpenProcess(uint32_t, bool, uint32_t process_id) {
  if (process_id == 0) return 0;
  struct stat st;
  std::string dir = "/proc/" + std::to_string(process_id);
  if (::stat(dir.c_str(), &st) != 0) return 0;
  return static_cast<HANDLE>(process_id);
}

bool GetProcessMemoryInfo(HANDLE process, PROCESS_MEMORY_COUNTERS* counters, uint32_t size) {
  if (process <= 0 || !counters || size < sizeof(PROCESS_MEMORY_COUNTERS)) return false;
  std::ifstream file("/proc/" + std::to_string(process) + "/status");
  if (!file) return false;
  std::stringstream buffer;
  buffer << file.rdbuf();
  std::string status = buffer.str();
  long rss = status_kb(status, "VmRSS:");
  if (rss < 0) return false;
  counters->cb = sizeof(PROCESS_MEMORY_COUNTERS);
  counters->WorkingSetSize = clamp_bytes(rss);
  counters->PeakWorkingSetSize = clamp_bytes(status_kb(status, "VmHWM:"));
  counters->PagefileUsage = clamp_bytes(status_kb(status, "VmSwap:"));
  counters->PeakPagefileUsage = counters->PagefileUsage;
  return true;
}

bool CloseHandle(HANDLE handle) { return handle > 0; }

}  // namespace platform
