// A program started as a child for an end-to-end test: its stderr is read
// line by line in the background (and echoed to the test's own stderr).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

using std::chrono::milliseconds;

class ChildProcess {
 public:
  // Starts program (a path, or a name looked up on PATH) with args; env
  // entries "NAME=value" are added to, or replace, the test's environment;
  // working_dir "" keeps ours.
  // nullptr when the program cannot be started.
  static std::unique_ptr<ChildProcess> start(const std::string& program,
                                             const std::vector<std::string>& args = {},
                                             const std::vector<std::string>& env = {},
                                             const std::string& working_dir = "");
  // Kills the child if it still runs, and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next stderr line (after those matched before) that contains text;
  // nullopt when none came within timeout.
  std::optional<std::string> wait_for_line(const std::string& text, milliseconds timeout);
  // Every stderr line read so far.
  std::vector<std::string> lines();
  // The same as one text, each line ended with '\n'.
  std::string stderr_text();
  // The exit code (128 + signal for a killed child), nullopt when still running after timeout;
  // once it ended, lines() holds all it wrote.
  std::optional<int> wait_exit(milliseconds timeout);
  // True while the child has not ended.
  bool running();
  // Sends SIGKILL and reaps the child.
  void kill();

 private:
  ChildProcess(pid_t pid, int stderr_fd);
  void read_stderr();
  bool reap(bool block);

  pid_t pid_;
  int stderr_fd_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  size_t next_match_ = 0;
  bool stderr_closed_ = false;
  std::atomic<bool> stop_{false};
  std::optional<int> exit_code_;
};

}  // namespace test_support
