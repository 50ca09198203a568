/*
 * Starts a program for a test and collects its stderr. `start` merges the environment and
 * arguments, spawns the program with stderr sent into a pipe, and hands the pipe's read end to a
 * `ChildProcess`, whose constructor starts a reader thread at once. That thread splits what
 * arrives into lines, echoes each one with the child's pid, and stores it under `mutex_`, waking
 * `changed_` waiters such as `wait_for_line`. `reap` records the exit code once, and `wait_exit`,
 * `running` and `kill` all go through it. The destructor kills the child, then stops and joins the
 * reader before closing the pipe.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

extern char** environ;

namespace test_support {

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  const std::vector<std::string>& env,
                                                  const std::string& working_dir) {
  // The test's environment with env's entries merged in by name.
  std::map<std::string, std::string> merged;
  // A name is the text before the first '='; an entry with no '=' uses its whole text as the name.
  // A later entry with the same name replaces an earlier one, so env's {"HOME=/x"} wins over the
  // test's HOME.
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    merged[entry.substr(0, entry.find('='))] = entry;
  }
  for (const std::string& entry : env) merged[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> env_strings;
  for (auto& [name, entry] : merged) env_strings.push_back(entry);
  std::vector<char*> envp;
  // These pointers point into env_strings, which must not change size or go away before
  // posix_spawnp has run.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> arg_strings{program};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child; only the copy that dup2 places on the child's
  // stderr is inherited.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // rc is an error number (for example when the program is not found on PATH); on failure the read
  // end is closed and no object is made.
  if (rc != 0) {
    ::close(pipe_fds[0]);
    return nullptr;
  }
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipe_fds[0]));
}

ChildProcess::ChildProcess(pid_t pid, int stderr_fd) : pid_(pid), stderr_fd_(stderr_fd) {
  reader_ = std::thread([this] { read_stderr(); });
}

ChildProcess::~ChildProcess() {
  // The child is killed before stop_ is set, so the reader can still take in any last output
  // before it sees end-of-file or an idle poll.
  kill();
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  ::close(stderr_fd_);
}

void ChildProcess::read_stderr() {
  std::string pending;
  char buffer[4096];
  for (;;) {
    // Poll, so a grandchild that keeps the pipe open cannot hold the reader after kill().
    pollfd readable{stderr_fd_, POLLIN, 0};
    // The 50 ms timeout lets an idle reader notice stop_; stop_ is checked only after a poll that
    // found nothing to read.
    int ready = ::poll(&readable, 1, 50);
    if (ready == 0) {
      if (stop_) break;
      continue;
    }
    ssize_t n = ::read(stderr_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      std::fprintf(stderr, "[child %d] %s\n", static_cast<int>(pid_), line.c_str());
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
      changed_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  // A last line with no trailing newline is still kept; stderr_closed_ then tells the waiters that
  // no more lines will come.
  if (!pending.empty()) lines_.push_back(pending);
  stderr_closed_ = true;
  changed_.notify_all();
}

std::optional<std::string> ChildProcess::wait_for_line(const std::string& text,
                                                       milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Lines before next_match_ are never searched again, so each matching line answers at most one
  // call.
  size_t checked = next_match_;
  for (;;) {
    for (; checked < lines_.size(); ++checked) {
      if (lines_[checked].find(text) != std::string::npos) {
        next_match_ = checked + 1;
        return lines_[checked];
      }
    }
    if (stderr_closed_) return std::nullopt;
    // The call gives up only at the deadline with no new line to check; a line that arrives just
    // then is still searched.
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && checked == lines_.size())
      return std::nullopt;
  }
}

std::vector<std::string> ChildProcess::lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::string ChildProcess::stderr_text() {
  std::string text;
  for (const std::string& line : lines()) text += line + "\n";
  return text;
}

bool ChildProcess::reap(bool block) {
  if (exit_code_) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  // A child killed by a signal gets 128 plus the signal number, so SIGKILL (9) gives 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

std::optional<int> ChildProcess::wait_exit(milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(10));
  }
  // What the child wrote before it ended may still wait in the pipe: let the
  // reader take it, so lines() is complete. A grandchild that keeps the pipe
  // open only delays this by the bound.
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, milliseconds(1000), [this] { return stderr_closed_; });
  return exit_code_;
}

bool ChildProcess::running() { return !reap(false); }

void ChildProcess::kill() {
  // A child that has already ended gets no signal; otherwise the blocking reap waits until the
  // killed child is gone.
  if (reap(false)) return;
  ::kill(pid_, SIGKILL);
  reap(true);
}

}  // namespace test_support
