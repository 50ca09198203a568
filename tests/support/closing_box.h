// A program that shows a message box and then ends: its box is closed with a
// real key press once the box has announced itself on stderr.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct ChildOutcome {
  int exit_code = -1000;  // the exit status (128 + signal); -1000 when it did not end in time
  std::string stderr_text;
};

// Starts argv (argv[0] an absolute path) with the extra environment entries.
// Once a stderr line holds box_marker, presses Return every half second until
// the program ends, for at most 30 seconds; then it is killed.
ChildOutcome run_closing_box(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& box_marker);

}  // namespace test_support
