// Opening a web address: the desktop's URL opener as a child process, without
// a shell and with nothing of this process but its standard streams.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/winapi.h"

extern char** environ;

namespace platform {
namespace {

// Openers whose reaping thread could not be made; each later call reaps the
// ones that have ended.
std::mutex left_behind_lock;
std::vector<pid_t> left_behind;

void reap_left_behind() {
  std::lock_guard<std::mutex> lock(left_behind_lock);
  std::erase_if(left_behind, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void reap(pid_t pid) {
  try {
    // It usually ends at once; it must leave no zombie.
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(left_behind_lock);
    left_behind.push_back(pid);
  }
}

}  // namespace

bool open_url(const Text& address) {
  reap_left_behind();
  // Checked as the opener will see it: the conversion drops bytes it cannot
  // convert, so a leading '-' may appear only then.
  std::string url = utf8_from_gbk(address);
  if (url.empty() || url.front() == '-') return false;
  char program[] = "xdg-open";
  char* argv[] = {program, url.data(), nullptr};
  // Files, sockets and pipes of this process (a font file, the X connection)
  // are not the opener's, whether or not they are marked close-on-exec.
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  // The program ignores SIGPIPE; the opener gets the default action back.
  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  pid_t pid = 0;
  const bool started =
      ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
      ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
      ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) == 0 &&
      ::posix_spawnp(&pid, program, &actions, &attributes, argv, environ) == 0;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (started) reap(pid);
  return started;
}

}  // namespace platform
