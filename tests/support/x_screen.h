// Reading what is on the screen, and the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

typedef struct _XDisplay Display;  // Xlib's, without its macros

namespace test_support {

// The colour of a screen pixel as 0xRRGGBB; nullopt outside the screen. On a
// connection the caller holds, or on the test's own to $DISPLAY.
std::optional<uint32_t> read_pixel(Display* display, int x, int y);
std::optional<uint32_t> read_pixel(int x, int y);
// A screen rectangle, row by row, each pixel 0xRRGGBB; empty outside the screen.
std::vector<uint32_t> read_rect(Display* display, int x, int y, int width, int height);
std::vector<uint32_t> read_rect(int x, int y, int width, int height);
// The clipboard's text (UTF-8) as its owner gives it; nullopt when nobody owns
// the clipboard or no text came within timeout. pump runs while waiting (an
// in-process owner needs its event loop turning to answer).
std::optional<std::string> clipboard_text(milliseconds timeout = milliseconds(2000),
                                          const std::function<void()>& pump = {});

}  // namespace test_support
