// Runs a program that ends itself after a message box, and closes that box
// with a real key press once the box has announced itself on stderr.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
  int exit_code = -1000;  // the exit status, or -signal; -1000 when it did not end in time
  std::string stderr_text;
};

// Starts argv with the extra environment entries. As soon as stderr holds
// box_marker, presses Return (xdotool key Return) every half second until the
// program ends, for at most 30 seconds.
ChildOutcome run_closing_box(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& box_marker);
