// Writing a whole file. The bytes go to a temporary file beside the target,
// which is renamed over it once it is complete: a full disk or a crash never
// leaves half a file. The temporary file is named after the target
// (".NAME~saving-XXXXXX") and locked while it is in use, so the next save of
// the same file can tell a leftover of a killed save and remove it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace platform {
namespace {

constexpr char kSavingTag[] = "~saving-";
constexpr size_t kRandomLength = 6;
constexpr char kRandomChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now; false when closing reports an error (a write that failed late).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

std::string name_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (it need not exist); "" for a loop.
std::string follow_links(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return "";
    std::string target(buffer, static_cast<size_t>(n));
    path = target.front() == '/' ? target : folder_of(path) + "/" + target;
  }
  return "";
}

// ".NAME~saving-": the start of every temporary file for NAME. A name too long
// to take the tag is cut (at a character start) and told apart by a hash.
std::string temp_prefix(const std::string& name) {
  const size_t room = NAME_MAX - 1 - (sizeof kSavingTag - 1) - kRandomLength;
  if (name.size() <= room) return "." + name + kSavingTag;
  uint64_t hash = 1469598103934665603u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  size_t cut = room - 17;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return "." + name.substr(0, cut) + "~" + hex + kSavingTag;
}

bool is_temp_name(const char* entry, const std::string& prefix) {
  const size_t length = std::strlen(entry);
  if (length != prefix.size() + kRandomLength || prefix.compare(0, prefix.size(), entry, prefix.size()) != 0)
    return false;
  for (size_t i = prefix.size(); i < length; ++i)
    if (!std::strchr(kRandomChars, entry[i])) return false;
  return true;
}

// Removes what killed saves of this file left: temporary files of its name,
// ours, not in use (a save holds a lock on its own), and nothing else.
void remove_leftovers(const std::string& folder, const std::string& prefix, const std::string& own) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_name(entry->d_name, prefix) || own == entry->d_name) continue;
    Fd leftover(::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st, again;
    if (!leftover.valid() || ::fstat(leftover.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_nlink != 1 || ::flock(leftover.get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Still the same file under that name: unlink it.
    if (::fstatat(dir_fd, entry->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_dev == st.st_dev &&
        again.st_ino == st.st_ino)
      ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// A new, locked temporary file in folder; errno tells why when there is none.
int create_temp(const std::string& folder, const std::string& prefix, mode_t mode, std::string* name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char random[kRandomLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    *name = prefix;
    for (unsigned char r : random) *name += kRandomChars[r % (sizeof kRandomChars - 1)];
    const std::string path = folder + "/" + *name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      continue;
    }
    // Another save may have taken it for a leftover before we held the lock.
    struct stat ours, named;
    ::flock(fd, LOCK_EX);
    if (::fstat(fd, &ours) == 0 && ::lstat(path.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
        ours.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  return -1;
}

// The folder refuses new entries, but the file itself may be written.
bool folder_refuses(int error) { return error == EACCES || error == EPERM; }

bool write_in_place(Fd& file, const std::string& bytes) {
  bool ok = ::ftruncate(file.get(), 0) == 0 && write_all(file.get(), bytes) && ::fsync(file.get()) == 0;
  return file.close() && ok;
}

// The replacement gets the old file's owner, group and mode, as far as we may give them.
void keep_owner_and_mode(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  (void)::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

bool write_file(const Text& path, const std::string& bytes) {
  if (path.empty()) return false;
  const std::string named = native_path(path);
  if (named.empty() || named.back() == '/') return false;
  const std::string target = follow_links(named);
  if (target.empty()) return false;

  // An existing file must be one we may write: opening it for writing asks the
  // system (permissions, an immutable file, a read-only mount) without changing it.
  Fd existing;
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return false;
    existing.reset(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!existing.valid() || ::fstat(existing.get(), &old) != 0 || !S_ISREG(old.st_mode)) return false;
  } else if (errno != ENOENT) {
    return false;
  }

  const std::string folder = folder_of(target);
  const std::string prefix = temp_prefix(name_of(target));
  std::string temp_name;
  Fd temp(create_temp(folder, prefix, existing.valid() ? 0600 : 0666, &temp_name));
  if (!temp.valid()) {
    if (existing.valid() && folder_refuses(errno)) return write_in_place(existing, bytes);
    return false;
  }
  remove_leftovers(folder, prefix, temp_name);

  const std::string temp_path = folder + "/" + temp_name;
  bool ok = write_all(temp.get(), bytes);
  if (ok && existing.valid()) keep_owner_and_mode(temp.get(), old);
  ok = ok && ::fsync(temp.get()) == 0;
  // Renamed while still locked, so no other save takes it for a leftover.
  if (ok && ::rename(temp_path.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_path.c_str());
    temp.close();
    // A folder that lets us make files but not replace this one (sticky, say).
    if (existing.valid() && folder_refuses(error)) return write_in_place(existing, bytes);
    return false;
  }
  if (!ok) ::unlink(temp_path.c_str());
  if (!temp.close()) ok = false;
  if (!ok) return false;

  // Make the rename itself durable.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

}  // namespace platform
