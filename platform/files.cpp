// Files, INI settings and the command line.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>

#include "platform/internal/runtime_state.h"

namespace platform {
namespace {

std::mutex args_mutex;
std::vector<Text> args;

}  // namespace

namespace internal {
void set_command_line(std::vector<Text> new_args) {
  std::lock_guard lock(args_mutex);
  args = std::move(new_args);
}
}  // namespace internal

std::vector<Text> command_line_args() {
  std::lock_guard lock(args_mutex);
  return args;
}

Text join_arguments(const std::vector<Text>& arguments) {
  Text path;
  for (const Text& argument : arguments) {
    path += argument;
    path += ' ';
  }
  if (!path.empty()) path.pop_back();
  return path;
}

std::string native_program_folder() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

Text program_folder() {
  const std::string folder = native_program_folder();
  return folder.empty() ? "" : system_path(folder);
}

Text settings_file() { return program_folder() + "/System.ini"; }

bool file_exists(const Text& path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only a regular file is read: a FIFO or a device could block or never end, and
// is not looked at (stat first, then open without waiting, then the open file
// checked again). A read that would wait, as some files under /proc do, is a failure.
std::string read_file(const Text& path) {
  std::string bytes;
  if (path.empty()) return bytes;
  const std::string name = native_path(path);
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return bytes;
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return bytes;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return bytes;
  }
  bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      break;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace platform
