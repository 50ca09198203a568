// Writing a whole file. The bytes go to an unnamed file in the target's folder
// (O_TMPFILE) that gets a name only once it is complete and is then renamed
// over the target: a full disk, a failure or a killed save leaves the old file
// whole and nothing beside it. A file system without unnamed files gets a
// named temporary file (".NAME~saving-XXXXXX") instead, which a killed save
// leaves behind. Only names this save made are ever removed.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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

// Writes size bytes from p at offset (the file position when offset is -1).
bool write_all(int fd, const char* p, size_t size, off_t offset = -1) {
  while (size > 0) {
    ssize_t n = offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

// The whole file from its start; false when it cannot be read (a write-only file).
bool read_all(int fd, std::string* bytes) {
  bytes->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes->size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes->append(buffer, static_cast<size_t>(n));
  }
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

// ".NAME~saving-": the start of every temporary name for NAME. A name too long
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

// A fresh temporary name in folder; "" when the system gives no random bytes.
std::string temp_path(const std::string& folder, const std::string& prefix) {
  unsigned char random[kRandomLength];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
  std::string path = folder + "/" + prefix;
  for (unsigned char r : random) path += kRandomChars[r % (sizeof kRandomChars - 1)];
  return path;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a name this save made, as long as it still leads to the save's own file.
void remove_own_name(const std::string& path, int fd) {
  struct stat ours, named;
  if (::fstat(fd, &ours) == 0 && ::lstat(path.c_str(), &named) == 0 && same_file(ours, named))
    ::unlink(path.c_str());
}

// The file the new bytes go to before they take the target's place. Unnamed
// where the file system allows it, so that a killed save leaves nothing.
struct TempFile {
  Fd fd;
  std::string path;  // its name in the folder, "" while it has none
};

// Naming an unnamed file goes through /proc; without it, temporary files are named.
bool can_name_unnamed_files() { return ::access("/proc/self/fd", X_OK) == 0; }

// errno of a file system that has no unnamed files (EISDIR: a kernel that does
// not know O_TMPFILE).
bool no_unnamed_files(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// False with errno when the folder takes no new file.
bool create_temp(const std::string& folder, const std::string& prefix, mode_t mode,
                 TempFile* temp) {
  if (can_name_unnamed_files()) {
    temp->fd.reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (temp->fd.valid()) return true;
    if (!no_unnamed_files(errno)) return false;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp->path = temp_path(folder, prefix);
    if (temp->path.empty()) return false;
    temp->fd.reset(
        ::open(temp->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (temp->fd.valid()) return true;
    if (errno != EEXIST) break;
  }
  temp->path.clear();
  return false;
}

// Gives the unnamed file the name path, which must not exist yet.
bool name_unnamed(int fd, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Puts the complete temporary file in the target's place.
bool replace_target(TempFile& temp, const std::string& folder, const std::string& prefix,
                    const std::string& target, bool target_exists, int* rename_error) {
  *rename_error = 0;
  if (temp.path.empty()) {
    // A new file takes its name at once; an existing one is replaced by renaming.
    if (!target_exists) {
      if (name_unnamed(temp.fd.get(), target)) return true;
      if (errno != EEXIST) return false;
    }
    for (int attempt = 0; attempt < 16 && temp.path.empty(); ++attempt) {
      std::string path = temp_path(folder, prefix);
      if (path.empty()) return false;
      if (name_unnamed(temp.fd.get(), path)) {
        temp.path = path;
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (temp.path.empty()) return false;
  }
  if (::rename(temp.path.c_str(), target.c_str()) == 0) return true;
  *rename_error = errno;
  remove_own_name(temp.path, temp.fd.get());
  return false;
}

// The folder refuses new entries, but the file itself may be written.
bool folder_refuses(int error) { return error == EACCES || error == EPERM; }

// Room for the new bytes past the old end, taken before any old byte changes.
// A file system without fallocate gets the new tail written there instead,
// which leaves the old bytes as they are; *head is what then remains to be
// written from the start.
bool make_room(int fd, const std::string& bytes, size_t old_size, size_t* head) {
  *head = bytes.size();
  if (bytes.size() <= old_size) return true;
  const off_t start = static_cast<off_t>(old_size);
  const off_t length = static_cast<off_t>(bytes.size() - old_size);
  int result;
  do result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, start, length);
  while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  *head = old_size;
  if (write_all(fd, bytes.data() + old_size, bytes.size() - old_size, start)) return true;
  // Cut off what of the tail was written; the old bytes are untouched.
  (void)::ftruncate(fd, start);
  return false;
}

// Writes the file where it is. The new bytes must fit before the first old
// byte changes, so a full disk keeps the old file. After that come one write,
// the cut to length and the sync; the old bytes go back when any of them fails.
// A file that cannot be read is not written in place: its old bytes could not
// be put back.
bool write_in_place(Fd& file, const std::string& bytes) {
  const int fd = file.get();
  std::string old;
  size_t head = 0;
  if (!read_all(fd, &old) || !make_room(fd, bytes, old.size(), &head)) return false;
  bool ok = write_all(fd, bytes.data(), head, 0) &&
            ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  if (!ok && write_all(fd, old.data(), old.size(), 0) &&
      ::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
    (void)::fsync(fd);
  return file.close() && ok;
}

// The replacement gets the old file's owner, group and mode, as far as we may give them.
void keep_owner_and_mode(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  (void)::fchmod(fd, old.st_mode & 07777);
}

// An existing target opened to write (and read, where allowed); -1 when it may not be written.
int open_existing(const std::string& target) {
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(target.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | kFlags);
  return fd;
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
    existing.reset(open_existing(target));
    if (!existing.valid() || ::fstat(existing.get(), &old) != 0 || !S_ISREG(old.st_mode))
      return false;
  } else if (errno != ENOENT) {
    return false;
  }

  const std::string folder = folder_of(target);
  const std::string prefix = temp_prefix(name_of(target));
  TempFile temp;
  if (!create_temp(folder, prefix, existing.valid() ? 0600 : 0666, &temp)) {
    if (existing.valid() && folder_refuses(errno)) return write_in_place(existing, bytes);
    return false;
  }

  bool ok = write_all(temp.fd.get(), bytes.data(), bytes.size());
  if (ok && existing.valid()) keep_owner_and_mode(temp.fd.get(), old);
  ok = ok && ::fsync(temp.fd.get()) == 0;
  if (!ok) {
    if (!temp.path.empty()) remove_own_name(temp.path, temp.fd.get());
    return false;
  }
  int rename_error = 0;
  if (!replace_target(temp, folder, prefix, target, existing.valid(), &rename_error)) {
    temp.fd.close();
    // A folder that lets us make files but not replace this one (sticky, say).
    if (existing.valid() && folder_refuses(rename_error)) return write_in_place(existing, bytes);
    return false;
  }
  if (!temp.fd.close()) return false;

  // Make the new name durable.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

}  // namespace platform
