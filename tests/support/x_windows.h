// Finding windows on the screen and where they are. Each call comes twice: on a
// connection the caller holds (an X server of the test's own), and on the
// test's connection to $DISPLAY.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

typedef struct _XDisplay Display;  // Xlib's, without its macros

namespace test_support {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The first viewable window whose title (_NET_WM_NAME or WM_NAME, UTF-8) is
// exactly title, waiting up to timeout for it to appear; 0 when none did.
uint32_t find_window(Display* display, const std::string& title,
                     milliseconds timeout = milliseconds(10000));
uint32_t find_window(const std::string& title, milliseconds timeout = milliseconds(10000));
// Every viewable window with that title, now.
std::vector<uint32_t> find_windows(Display* display, const std::string& title);
std::vector<uint32_t> find_windows(const std::string& title);
// The window's client area in screen coordinates; nullopt for a window that is gone.
std::optional<Rect> window_rect(Display* display, uint32_t window);
std::optional<Rect> window_rect(uint32_t window);
// The title of a window ("" when it has none).
std::string window_title(Display* display, uint32_t window);
std::string window_title(uint32_t window);
// The root window of the default screen.
uint32_t root_window(Display* display);
uint32_t root_window();
// The viewable children of the root, bottom to top (menus and boxes included).
std::vector<uint32_t> top_level_windows(Display* display);
std::vector<uint32_t> top_level_windows();
// The window's direct children, bottom to top.
std::vector<uint32_t> child_windows(Display* display, uint32_t window);
std::vector<uint32_t> child_windows(uint32_t window);
// True while the window exists and is viewable (mapped with all its ancestors).
bool window_viewable(Display* display, uint32_t window);
bool window_viewable(uint32_t window);
// A plain window of the caller's connection, mapped raised over everything at
// (x, y) and kept there (override-redirect: no window manager moves it).
uint32_t raised_top_level(Display* display, int x, int y, int width, int height,
                          unsigned long background = 0);
// The window that has the keyboard focus; 0 for none.
uint32_t focused_window(Display* display);
uint32_t focused_window();
// A window of that title, other than except, once it has the keyboard focus;
// 0 when none had it within timeout.
uint32_t wait_for_focus(Display* display, const std::string& title, uint32_t except = 0,
                        milliseconds timeout = milliseconds(5000));
uint32_t wait_for_focus(const std::string& title, uint32_t except = 0,
                        milliseconds timeout = milliseconds(5000));

}  // namespace test_support
