/*
 * Runs a program that shows a message box, watches its stderr for the box's marker line, and then
 * presses Return on the test's X connection until the program exits or 30 seconds pass. The result
 * carries the exit status, or -1000 when the program did not end, together with everything the
 * program wrote to stderr.
 */
#include "closing_box.h"

#include <chrono>

#include "child_process.h"
#include "x_input.h"

namespace test_support {

ChildOutcome run_closing_box(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment,
                             const std::string& box_marker) {
  ChildOutcome outcome;
  // With no program to start, the outcome keeps exit_code -1000 and an empty stderr_text.
  if (argv.empty()) return outcome;
  std::unique_ptr<ChildProcess> child =
      ChildProcess::start(argv[0], {argv.begin() + 1, argv.end()}, environment);
  if (!child) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool box_shown = false;
  for (;;) {
    // Before the box appears, the exit check does not wait, and the 100 ms line wait paces the
    // loop. Afterwards each turn waits up to 500 ms, so Return is pressed about twice a second.
    if (auto code = child->wait_exit(milliseconds(box_shown ? 500 : 0))) {
      outcome.exit_code = *code;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (!box_shown) box_shown = child->wait_for_line(box_marker, milliseconds(100)).has_value();
    if (box_shown) keys("Return");
  }
  // Both the exit and the deadline reach this point, and stderr is gathered only after the kill.
  child->kill();
  outcome.stderr_text = child->stderr_text();
  return outcome;
}

}  // namespace test_support
