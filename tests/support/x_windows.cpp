/*
 * Queries the window tree on an X connection: titles, children, top levels, geometry, visibility
 * and focus, each also offered on x_display(). find_windows walks the whole tree below the root
 * and collects viewable windows whose title matches exactly. find_window and wait_for_focus poll
 * that walk through wait_until. raised_top_level makes an override-redirect window, which window
 * managers leave where it is put.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

#include "wait_until.h"
#include "x_display.h"

namespace test_support {
namespace {

// Reads up to 4096 32-bit units (16 KiB) of the requested type only. A different actual type, or
// any format other than 8, gives an empty string.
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
  // A window that failed the query is skipped, and so is its whole subtree.
  if (!XGetWindowAttributes(dpy, w, &attributes)) return;
  // A match is added before its children, and XQueryTree lists children from the bottom of the
  // stacking order up. The result is therefore a depth-first pre-order walk, bottom-most sibling
  // first.
  if (attributes.map_state == IsViewable && window_title(dpy, static_cast<uint32_t>(w)) == title)
    found.push_back(static_cast<uint32_t>(w));
  for (uint32_t child : child_windows(dpy, static_cast<uint32_t>(w)))
    collect(dpy, child, title, found);
}

}  // namespace

std::string window_title(Display* dpy, uint32_t window) {
  if (!dpy || !window) return "";
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  std::string title = text_property(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), utf8);
  // The UTF-8 _NET_WM_NAME wins. WM_NAME of type STRING is the fallback, and the title is empty
  // when neither is set.
  if (title.empty()) title = text_property(dpy, window, XA_WM_NAME, XA_STRING);
  return title;
}

std::vector<uint32_t> child_windows(Display* dpy, uint32_t window) {
  std::vector<uint32_t> children;
  if (!dpy) return children;
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  // A failed query, for instance on a window that has gone, gives an empty list; the error handler
  // keeps it from ending the test.
  if (!XQueryTree(dpy, window, &root, &parent, &list, &n)) return children;
  for (unsigned int i = 0; i < n; ++i) children.push_back(static_cast<uint32_t>(list[i]));
  if (list) XFree(list);
  return children;
}

uint32_t root_window(Display* dpy) {
  return dpy ? static_cast<uint32_t>(DefaultRootWindow(dpy)) : 0;
}

std::vector<uint32_t> top_level_windows(Display* dpy) {
  std::vector<uint32_t> viewable;
  for (uint32_t w : child_windows(dpy, root_window(dpy)))
    if (window_viewable(dpy, w)) viewable.push_back(w);
  return viewable;
}

std::vector<uint32_t> find_windows(Display* dpy, const std::string& title) {
  std::vector<uint32_t> found;
  // Top levels are children of the root (or of a window manager's frame): two levels suffice
  // in practice, but walking the whole tree costs little under Xvfb.
  for (uint32_t child : child_windows(dpy, root_window(dpy))) collect(dpy, child, title, found);
  return found;
}

uint32_t find_window(Display* dpy, const std::string& title, milliseconds timeout) {
  uint32_t window = 0;
  wait_until(
      [&] {
        std::vector<uint32_t> found = find_windows(dpy, title);
        // Takes the first match of the walk, which is the bottom-most one when several windows
        // share a title.
        window = found.empty() ? 0 : found.front();
        return window != 0;
      },
      timeout);
  return window;
}

std::optional<Rect> window_rect(Display* dpy, uint32_t window) {
  if (!dpy || !window) return std::nullopt;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // Translating the window's own origin gives its inside top-left corner in root coordinates. A
  // window at (100, 50) inside a frame at (10, 20) yields (110, 70), and width and height exclude
  // the border.
  if (!XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
    return std::nullopt;
  return Rect{x, y, attributes.width, attributes.height};
}

bool window_viewable(Display* dpy, uint32_t window) {
  XWindowAttributes attributes;
  return dpy && window && XGetWindowAttributes(dpy, window, &attributes) &&
         attributes.map_state == IsViewable;
}

uint32_t raised_top_level(Display* dpy, int x, int y, int width, int height,
                          unsigned long background) {
  if (!dpy) return 0;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, background);
  XSetWindowAttributes attributes{};
  // Override-redirect keeps a window manager from reparenting or moving the window. XMapRaised
  // puts it on top, and the sync makes it exist before the id is returned.
  attributes.override_redirect = True;
  XChangeWindowAttributes(dpy, w, CWOverrideRedirect, &attributes);
  XMapRaised(dpy, w);
  XSync(dpy, False);
  return static_cast<uint32_t>(w);
}

uint32_t focused_window(Display* dpy) {
  if (!dpy) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  // A focus of PointerRoot maps to 0, as None already is, so 0 means no single window holds the
  // focus.
  return focus == PointerRoot ? 0 : static_cast<uint32_t>(focus);
}

uint32_t wait_for_focus(Display* dpy, const std::string& title, uint32_t except,
                        milliseconds timeout) {
  uint32_t found = 0;
  wait_until(
      [&] {
        const uint32_t focus = focused_window(dpy);
        // The focus must be the titled window itself, not one of its children. except lets a test
        // wait for a second window with the same title.
        for (uint32_t w : find_windows(dpy, title))
          if (w == focus && w != except) found = w;
        return found != 0;
      },
      timeout);
  return found;
}

// Each overload without a display forwards to its Display* form on x_display().
uint32_t find_window(const std::string& title, milliseconds timeout) {
  return find_window(x_display(), title, timeout);
}
std::vector<uint32_t> find_windows(const std::string& title) {
  return find_windows(x_display(), title);
}
std::optional<Rect> window_rect(uint32_t window) { return window_rect(x_display(), window); }
std::string window_title(uint32_t window) { return window_title(x_display(), window); }
uint32_t root_window() { return root_window(x_display()); }
std::vector<uint32_t> top_level_windows() { return top_level_windows(x_display()); }
std::vector<uint32_t> child_windows(uint32_t window) { return child_windows(x_display(), window); }
bool window_viewable(uint32_t window) { return window_viewable(x_display(), window); }
uint32_t focused_window() { return focused_window(x_display()); }
uint32_t wait_for_focus(const std::string& title, uint32_t except, milliseconds timeout) {
  return wait_for_focus(x_display(), title, except, timeout);
}

}  // namespace test_support
