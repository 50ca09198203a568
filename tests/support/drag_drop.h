// Dropping files on a window as a file manager does, through the XDND protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"

namespace test_support {

// Drags the files (absolute UTF-8 paths) onto the top-level window at the
// screen point (x, y) and drops them. True when the target accepted the drop
// and reported it finished within timeout. pump runs while waiting, for a
// target in the test's own process.
bool drop_files(uint32_t top_level, int x, int y, const std::vector<std::string>& paths,
                milliseconds timeout = milliseconds(5000), const std::function<void()>& pump = {});

}  // namespace test_support
