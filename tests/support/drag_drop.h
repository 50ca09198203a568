// Dropping files on a window as a file manager does, through the XDND protocol.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"

namespace test_support {

// Drags the files (absolute UTF-8 paths) onto the top-level window at the
// screen point (x, y) and drops them. True when the target accepted the drop
// and reported it finished within timeout. A target in the test's own process
// asks for the data from inside its event loop: call this from another thread
// while that loop runs.
bool drop_files(uint32_t top_level, int x, int y, const std::vector<std::string>& paths,
                milliseconds timeout = milliseconds(5000));

}  // namespace test_support
