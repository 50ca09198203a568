/*
 * Polls a condition every 10 ms until it holds or the timeout passes.
 */
#include "wait_until.h"

#include <thread>

namespace test_support {

bool wait_until(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Checking the condition first means one that already holds returns true, even with a zero
  // timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

}  // namespace test_support
