// Resource packs: zip files searched, in the order attached, before the disk.
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine.h"
#include "gbk.h"
#include "mixer.h"
#include "sound_source.h"
#include "textures.h"

namespace plexa {

namespace {

// One attached archive. An empty password opens its entries without decryption; any other password
// is passed to each encrypted open.
struct Pack {
  zip_t* archive = nullptr;
  std::string password;
};

// Packs stay in attach order and read_resource walks them from the front, so a name in an earlier
// pack hides the same name in later packs and on disk.
struct Resources {
  std::vector<Pack> packs;
  std::vector<uint8_t> last;  // what Resource_Load_e returned, kept until the next load
};

// A function-local static: it is built on first use and shared by every caller in this file.
Resources& resources() {
  static Resources instance;
  return instance;
}

// Names in packs use '/'; callers may write Windows-style '\'.
std::string pack_name(const std::string& name) {
  std::string result = name;
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

// Looks the name up ignoring case, then refuses entries whose size is unknown or above 1 GiB
// before sizing the buffer. The result is true only if zip_fread delivered exactly the stated
// size, so a short or failed read is false, though out may already have been resized.
bool read_from_pack(const Pack& pack, const std::string& name, std::vector<uint8_t>& out) {
  zip_int64_t index = zip_name_locate(pack.archive, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return false;
  zip_stat_t stat;
  if (zip_stat_index(pack.archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      stat.size > (1u << 30))
    return false;
  zip_file_t* file = pack.password.empty()
                         ? zip_fopen_index(pack.archive, index, 0)
                         : zip_fopen_index_encrypted(pack.archive, index, 0, pack.password.c_str());
  if (!file) return false;
  out.resize(stat.size);
  const zip_int64_t read = zip_fread(file, out.data(), stat.size);
  zip_fclose(file);
  return read == static_cast<zip_int64_t>(stat.size);
}

// Regular files only, and no larger than a pack entry may be: a FIFO or a device
// named as an image (say in a layout file) would otherwise block or never end.
bool read_file(const std::string& path, std::vector<uint8_t>& out, FileVersion* version) {
  // O_NONBLOCK stops the open itself from waiting on a FIFO with no writer; the fstat test below
  // then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= (1 << 30);
  // The version describes the file as opened and is taken before reading. It is written only for a
  // regular file within the limit.
  if (ok && version)
    *version = {path, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  if (ok) {
    out.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      // A zero read means the end came early; shrinking out to done also ends the loop. EINTR
      // retries, and any other error ends the loop with ok false.
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n == 0)
        out.resize(done);  // the file shrank while we read it
      else
        ok = errno == EINTR;
    }
  }
  ::close(fd);
  return ok;
}

bool in_pack(const Pack& pack, const std::string& name) {
  return zip_name_locate(pack.archive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

}  // namespace

// Orders lexicographically over every field, so versions can key ordered containers. Any change in
// path, device, inode, size or either timestamp gives a distinct key.
bool FileVersion::operator<(const FileVersion& o) const {
  return std::tie(path, device, inode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec,
                  changed.tv_nsec) < std::tie(o.path, o.device, o.inode, o.size, o.modified.tv_sec,
                                              o.modified.tv_nsec, o.changed.tv_sec,
                                              o.changed.tv_nsec);
}

// Tries each pack with the name converted for the platform, then with the raw GBK bytes, in both
// cases with '\' turned into '/'. Only if no pack holds the name is the disk file read, and only
// that path fills from_file.
bool read_resource(const char* gbk_name, std::vector<uint8_t>& out, FileVersion* from_file) {
  if (!gbk_name || !*gbk_name) return false;
  const std::string utf8 = gbk::native_path(gbk_name);
  for (const Pack& pack : resources().packs) {
    if (read_from_pack(pack, pack_name(utf8), out)) return true;
    if (read_from_pack(pack, pack_name(gbk_name), out)) return true;  // names stored as GBK
  }
  return read_file(utf8, out, from_file);
}

// Mirrors read_resource's search: a name that any pack holds gets no version, because reads would
// come from the pack and not from this file. Uses stat on the path, not an open descriptor.
std::optional<FileVersion> resource_file_version(const char* gbk_name) {
  if (!gbk_name || !*gbk_name) return std::nullopt;
  const std::string utf8 = gbk::native_path(gbk_name);
  for (const Pack& pack : resources().packs)
    if (in_pack(pack, pack_name(utf8)) || in_pack(pack, pack_name(gbk_name))) return std::nullopt;
  struct stat info;
  if (::stat(utf8.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileVersion{utf8, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// On a pack hit the entry lands in bytes and fd stays -1. On a disk hit bytes is untouched and fd
// is an open descriptor that the caller must close. fd is -1 on every false return.
bool open_sound_resource(const char* gbk_name, std::vector<uint8_t>& bytes, int& fd) {
  fd = -1;
  if (!gbk_name || !*gbk_name) return false;
  const std::string utf8 = gbk::native_path(gbk_name);
  for (const Pack& pack : resources().packs) {
    if (read_from_pack(pack, pack_name(utf8), bytes)) return true;
    if (read_from_pack(pack, pack_name(gbk_name), bytes)) return true;
  }
  // As read_file: regular files only (no FIFO or device), but of any size.
  fd = ::open(utf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return false;
  }
  return true;
}

// Closes every pack and also gives back the last-load buffer with its capacity, which
// Resource_RemoveAllPacks_e leaves alone.
void resources_close() {
  for (Pack& pack : resources().packs) zip_discard(pack.archive);
  resources().packs.clear();
  resources().last.clear();
  resources().last.shrink_to_fit();
}

}  // namespace plexa

using namespace plexa;

extern "C" {

// Returns 1 after appending the opened archive, and 0 on a bad engine, an empty name or a failed
// open. A null password is stored as empty, meaning unencrypted.
int32_t Resource_AttachPack_e(EngineHandle e, const char* file, const char* password) {
  if (!engine_for(e) || !file || !*file) return 0;
  int error = 0;
  zip_t* archive = zip_open(gbk::native_path(file).c_str(), ZIP_RDONLY, &error);
  if (!archive) return 0;
  resources().packs.push_back({archive, password ? password : ""});
  return 1;
}

// Leaves the last-load buffer alone, so a pointer from Resource_Load_e stays usable.
void Resource_RemoveAllPacks_e(EngineHandle e) {
  if (!engine_for(e)) return;
  for (Pack& pack : resources().packs) zip_discard(pack.archive);
  resources().packs.clear();
}

void* Resource_Load_e(EngineHandle e, const char* name, uint32_t* size) {
  // Zeroed first so that every failure reports size 0.
  if (size) *size = 0;
  if (!engine_for(e)) return nullptr;
  std::vector<uint8_t>& last = resources().last;
  if (!read_resource(name, last)) return nullptr;
  // The size is taken before the terminating zero is appended: a 5-byte entry reports 5 in a
  // 6-byte buffer that ends in 0.
  if (size) *size = static_cast<uint32_t>(last.size());
  last.push_back(0);  // so a text can be read in place; not counted
  return last.data();
}

// The appended zero ends the text, but a zero byte inside the data ends the string early.
const char* Resource_Load_txt(EngineHandle e, const char* name) {
  return static_cast<const char*>(Resource_Load_e(e, name, nullptr));
}

// Effects are found by the same pack-then-disk search, through effect_from_name.
EffectHandle Resource_Load_Effect(EngineHandle e, const char* name) {
  if (!engine_for(e) || !name || !*name) return 0;
  return effect_from_name(name);
}

}  // extern "C"
