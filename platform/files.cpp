// Files, INI settings and the command line.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/internal/runtime_state.h"

namespace platform {
namespace {

std::mutex args_mutex;
std::vector<Text> args;

bool write_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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

std::string read_file(const Text& path) {
  std::string bytes;
  if (path.empty()) return bytes;
  int fd = ::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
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

bool write_file(const Text& path, const std::string& bytes) {
  if (path.empty()) return false;
  const std::string target = native_path(path);
  if (target.back() == '/') return false;

  // A file being replaced keeps its permissions; a new one gets 0666 less the umask.
  bool replacing = false;
  mode_t old_mode = 0;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    replacing = true;
    old_mode = st.st_mode & 07777;
  }

  const std::string folder = folder_of(target);
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "/.write-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  if (ok && replacing && ::fchmod(fd, old_mode) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
