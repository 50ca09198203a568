#include "wait_until.h"

#include <thread>

#include "x_display.h"

namespace test_support {

bool wait_until(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

uint32_t focused_window() {
  Display* display = x_display();
  if (!display) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == PointerRoot ? 0 : static_cast<uint32_t>(focus);
}

}  // namespace test_support
