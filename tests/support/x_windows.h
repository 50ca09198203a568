// Finding windows on the screen and where they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace test_support {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The first viewable window whose title (_NET_WM_NAME or WM_NAME, UTF-8) is
// exactly title, waiting up to timeout for it to appear; 0 when none did.
uint32_t find_window(const std::string& title, milliseconds timeout = milliseconds(10000));
// Every viewable window with that title, now.
std::vector<uint32_t> find_windows(const std::string& title);
// The window's client area in screen coordinates; nullopt for a window that is gone.
std::optional<Rect> window_rect(uint32_t window);
// The title of a window ("" when it has none).
std::string window_title(uint32_t window);
// The root window of the default screen.
uint32_t root_window();
// The viewable children of the root, bottom to top (menus and boxes included).
std::vector<uint32_t> top_level_windows();
// The window's direct children, bottom to top.
std::vector<uint32_t> child_windows(uint32_t window);
// True while the window exists and is viewable (mapped with all its ancestors).
bool window_viewable(uint32_t window);

}  // namespace test_support
