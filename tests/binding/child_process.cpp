/*
 * Spawns a program with its stderr sent into a pipe and reads that stderr for up to 30 seconds.
 * Whenever the text collected so far holds the marker, it sends a Return key press through
 * xdotool, at most once every 500 ms. Reading stops at end-of-file or at the deadline, and a child
 * still running then is killed. The helpers build null-terminated pointer arrays for posix_spawn
 * and turn a wait status into one number.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into the strings' own buffers, so the strings must outlive the result and
// must not be changed while it is used. The trailing null ends the array, as exec requires.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

void press_return() {
  std::vector<std::string> args = {"xdotool", "key", "Return"};
  std::vector<char*> argv = c_strings(args);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
}

// A normal exit gives its code from 0 to 255, so a program ending with -1 gives 255. A signal
// gives the negated number, so SIGKILL gives -9. Anything else gives -1000, the same value as a
// timeout.
int outcome_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return -1000;
}

}  // namespace

ChildOutcome run_closing_box(const std::vector<std::string>& argv_in,
                             const std::vector<std::string>& environment,
                             const std::string& box_marker) {
  ChildOutcome outcome;
  std::vector<std::string> args = argv_in;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> argv = c_strings(args);
  std::vector<char*> envp = c_strings(env);

  int pipe_fds[2];
  // O_CLOEXEC keeps both ends out of every spawned program, including xdotool. The only copy the
  // child gets is its stderr from the dup2 below.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never return 0 and the loop would run until
  // the deadline.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return outcome;
  }

  const auto deadline = Clock::now() + std::chrono::seconds(30);
  auto last_press = Clock::time_point{};
  bool open = true;
  while (open && Clock::now() < deadline) {
    pollfd fd{pipe_fds[0], POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buffer[4096];
      ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) open = false;
      else outcome.stderr_text.append(buffer, static_cast<size_t>(n));
    }
    // The whole text is searched on each turn. Once the marker has appeared, a press follows every
    // 500 ms until end-of-file.
    bool box_shown = outcome.stderr_text.find(box_marker) != std::string::npos;
    if (open && box_shown && Clock::now() - last_press > std::chrono::milliseconds(500)) {
      press_return();
      last_press = Clock::now();
    }
  }
  close(pipe_fds[0]);

  int status = 0;
  if (open) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  // After a timeout the result is -1000, not the -9 of the killed child's status.
  outcome.exit_code = open ? -1000 : outcome_of(status);
  return outcome;
}
