// Waiting for what a program under test does, instead of sleeping a fixed time.
#pragma once

#include <functional>

#include "child_process.h"

namespace test_support {

// Checks condition every 10 ms until it holds; false when timeout passed first.
bool wait_until(const std::function<bool()>& condition, milliseconds timeout = milliseconds(5000));

}  // namespace test_support
