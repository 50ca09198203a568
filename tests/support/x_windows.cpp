#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

#include "x_display.h"

namespace test_support {
namespace {

std::string text_property(Display* dpy, Window w, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(dpy, w, property, 0, 4096, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (actual == type && format == 8) value.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return value;
}

void collect(Display* dpy, Window w, const std::string& title, std::vector<uint32_t>& found) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, w, &attributes)) return;
  if (attributes.map_state == IsViewable && window_title(static_cast<uint32_t>(w)) == title)
    found.push_back(static_cast<uint32_t>(w));
  for (uint32_t child : child_windows(static_cast<uint32_t>(w))) collect(dpy, child, title, found);
}

}  // namespace

std::string window_title(uint32_t window) {
  Display* dpy = x_display();
  if (!dpy || !window) return "";
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  std::string title = text_property(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), utf8);
  if (title.empty()) title = text_property(dpy, window, XA_WM_NAME, XA_STRING);
  return title;
}

std::vector<uint32_t> child_windows(uint32_t window) {
  std::vector<uint32_t> children;
  Display* dpy = x_display();
  if (!dpy) return children;
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, window, &root, &parent, &list, &n)) return children;
  for (unsigned int i = 0; i < n; ++i) children.push_back(static_cast<uint32_t>(list[i]));
  if (list) XFree(list);
  return children;
}

uint32_t root_window() {
  Display* dpy = x_display();
  return dpy ? static_cast<uint32_t>(DefaultRootWindow(dpy)) : 0;
}

std::vector<uint32_t> top_level_windows() {
  std::vector<uint32_t> viewable;
  for (uint32_t w : child_windows(root_window()))
    if (window_viewable(w)) viewable.push_back(w);
  return viewable;
}

std::vector<uint32_t> find_windows(const std::string& title) {
  std::vector<uint32_t> found;
  Display* dpy = x_display();
  if (!dpy) return found;
  Window root = DefaultRootWindow(dpy);
  // Top levels are children of the root (or of a window manager's frame): two levels suffice
  // in practice, but walking the whole tree costs little under Xvfb.
  for (uint32_t child : child_windows(static_cast<uint32_t>(root))) collect(dpy, child, title, found);
  return found;
}

uint32_t find_window(const std::string& title, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<uint32_t> found = find_windows(title);
    if (!found.empty()) return found.front();
    if (std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

std::optional<Rect> window_rect(uint32_t window) {
  Display* dpy = x_display();
  if (!dpy || !window) return std::nullopt;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
    return std::nullopt;
  return Rect{x, y, attributes.width, attributes.height};
}

bool window_viewable(uint32_t window) {
  Display* dpy = x_display();
  XWindowAttributes attributes;
  return dpy && window && XGetWindowAttributes(dpy, window, &attributes) &&
         attributes.map_state == IsViewable;
}

}  // namespace test_support
