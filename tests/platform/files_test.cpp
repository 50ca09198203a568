// Whole-file reads, writes and INI items.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "platform/files.h"
#include "temp_folder.h"
#include "wait_until.h"

namespace {

using platform::read_file;
using platform::write_file;
using test_support::ChildProcess;
using test_support::TempFolder;
using test_support::wait_until;

// The exit code of a program, -1 when it could not run, was killed or did not end.
int exit_code(const std::vector<std::string>& args) {
  auto child = ChildProcess::start(args[0], {args.begin() + 1, args.end()});
  if (!child) return -1;
  const std::optional<int> code = child->wait_exit(std::chrono::seconds(60));
  return code && *code < 128 ? *code : -1;
}

bool run(const std::vector<std::string>& args) { return exit_code(args) == 0; }

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t entries_in(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(ReadFile, WholeFileOrEmpty) {
  TempFolder folder("files");
  std::string bytes("a\0b\xff\r\n", 6);
  ASSERT_TRUE(folder.write("data.bin", bytes));
  EXPECT_EQ(read_file(folder.file("data.bin")), bytes);
  EXPECT_EQ(read_file(folder.file("missing.bin")), "");
  EXPECT_EQ(read_file(folder.path()), "");  // a folder is not a file
  EXPECT_EQ(read_file(""), "");
}

TEST(WriteFile, ReplacesTheWholeFileAndLeavesNothingBehind) {
  TempFolder folder("files");
  ASSERT_TRUE(folder.write("layout.rzlay", std::string(5000, 'x')));
  ::chmod(folder.file("layout.rzlay").c_str(), 0640);
  EXPECT_TRUE(write_file(folder.file("layout.rzlay"), "short"));
  EXPECT_EQ(read_file(folder.file("layout.rzlay")), "short");
  EXPECT_EQ(entries_in(folder.path()), 1u);  // no temporary file left
  struct stat st;
  ASSERT_EQ(::stat(folder.file("layout.rzlay").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A GBK name.
  platform::Text gbk_name = platform::system_path(folder.path()) + "/" + GBK("布局.rzlay");
  EXPECT_TRUE(write_file(gbk_name, ""));
  EXPECT_TRUE(std::filesystem::exists(folder.file("布局.rzlay")));
}

// Special files read as empty at once. Should a read block (as one did), the
// file is made to answer, so the test fails instead of hanging.
TEST(ReadFile, SpecialFilesReadAsEmptyAtOnce) {
  TempFolder folder("files");
  const std::string fifo = folder.file("pipe.rzlay");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A terminal is a character device whose reads wait.
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  std::string device = "/dev/null";
  if (terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0)
    device = ::ptsname(terminal);
  else
    std::cout << "no pseudo terminal here: the device case reads /dev/null, which never waits\n";

  struct Case {
    const char* kind;
    std::string path;
    std::function<void()> release;
  } cases[] = {
      {"FIFO", fifo, [&] { ::close(::open(fifo.c_str(), O_WRONLY)); }},
      {"device", device, [&] { ::close(std::exchange(terminal, -1)); }},
      {"folder", folder.path(), [] {}},
  };
  for (Case& c : cases) {
    auto read =
        std::async(std::launch::async, [&] { return read_file(platform::system_path(c.path)); });
    const bool answered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!answered) c.release();
    EXPECT_TRUE(answered) << c.kind << " " << c.path;
    EXPECT_EQ(read.get(), "") << c.kind;
  }
  if (terminal >= 0) ::close(terminal);
}

TEST(WriteFile, FailuresReturnFalse) {
  TempFolder folder("files");
  EXPECT_FALSE(write_file("", "x"));
  EXPECT_FALSE(write_file(folder.file("no/such/folder/a.rzlay"), "x"));
  EXPECT_FALSE(write_file(folder.path(), "x"));  // a folder cannot be replaced
  EXPECT_FALSE(write_file(folder.path() + "/", "x"));
}

// A small tmpfs of our own, to make the folder read-only or full for real
// (permissions alone do not stop root).
class SmallFileSystem : public testing::Test {
 protected:
  void SetUp() override {
    mount_point_ = folder_.file("mnt");
    std::filesystem::create_directory(mount_point_);
    if (!run({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount_point_}))
      GTEST_SKIP() << "cannot mount a tmpfs here";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) run({"umount", "-l", mount_point_});
  }
  std::string file(const std::string& name) const { return mount_point_ + "/" + name; }

  TempFolder folder_{"smallfs"};
  std::string mount_point_;
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, ReadOnlyFolderKeepsTheOldFile) {
  ASSERT_TRUE(write_file(file("a.rzlay"), "previous layout"));
  ASSERT_TRUE(run({"mount", "-o", "remount,ro", mount_point_}));
  EXPECT_FALSE(write_file(file("a.rzlay"), "new layout"));
  EXPECT_FALSE(write_file(file("b.rzlay"), "new layout"));
  EXPECT_EQ(read_file(file("a.rzlay")), "previous layout");
}

TEST_F(SmallFileSystem, FullFileSystemKeepsTheOldFile) {
  ASSERT_TRUE(write_file(file("a.rzlay"), "previous layout"));
  EXPECT_FALSE(write_file(file("a.rzlay"), std::string(200 * 1024, 'n')));
  EXPECT_EQ(read_file(file("a.rzlay")), "previous layout");
  EXPECT_EQ(entries_in(mount_point_), 1u);
}

// Writes as a user sees them. Permissions do not stop root, so the cases of a
// user run the write probe as nobody when the tests run as root.
struct Writer {
  bool switch_user;  // through setpriv
  uid_t uid;
  gid_t gid;
};

std::optional<Writer> unprivileged_writer() {
  if (::geteuid() != 0) return Writer{false, ::geteuid(), ::getegid()};
  const passwd* user = ::getpwnam("nobody");
  const group* group = ::getgrnam("nogroup");
  if (!user || !group) return std::nullopt;
  return Writer{true, user->pw_uid, group->gr_gid};
}

bool set_immutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Where a case writes: "place/a.rzlay", in a folder of the writer's own.
struct Place {
  std::string folder;
  Writer writer;
  std::string target() const { return folder + "/a.rzlay"; }
  void own(const std::string& path) const { ::lchown(path.c_str(), writer.uid, writer.gid); }
  void file(const std::string& path, mode_t mode) const {
    std::ofstream(path, std::ios::binary) << "old";
    ::chmod(path.c_str(), mode);
    own(path);
  }
};

struct WriteCase {
  const char* name;
  bool as_user;  // false: the test's own user, root on CI
  // Sets the case up; returns why it cannot run here, or "".
  std::function<std::string(const Place&)> setup;
  bool written;
  const char* bytes_after;  // in the file a.rzlay names, following links
  std::function<void(const Place&)> check = [](const Place&) {};
  std::string bytes = "new";  // what the probe writes
  std::vector<std::string> probe_options = {};
  // Mounted on the place folder before setup (a tmpfs of 64 KiB); root only.
  const char* file_system = nullptr;
  std::vector<std::string> kept = {};  // files the case made that stay beside a.rzlay
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

mode_t mode_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode;
}

// Takes every free block of the file system that path is made on.
void fill(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(4096, 'f');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

// A folder that takes no new file makes a save write the file in place.
std::string writable_file_in_a_read_only_folder(const Place& p) {
  p.file(p.target(), 0644);
  ::chmod(p.folder.c_str(), 0555);
  return "";
}

const WriteCase kWriteCases[] = {
    {"NewFile", true, [](const Place&) { return ""; }, true, "new"},
    {"WritableFile", true,
     [](const Place& p) {
       p.file(p.target(), 0640);
       return "";
     },
     true, "new", [](const Place& p) { EXPECT_EQ(mode_of(p.target()) & 07777, 0640u); }},
    {"ReadOnlyFile", true,
     [](const Place& p) {
       p.file(p.target(), 0444);
       return "";
     },
     false, "old"},
    {"WritableFileInAReadOnlyFolder", true,
     [](const Place& p) {
       p.file(p.target(), 0644);
       ::chmod(p.folder.c_str(), 0555);
       return "";
     },
     true, "new"},
    {"NewFileInAReadOnlyFolder", true,
     [](const Place& p) {
       ::chmod(p.folder.c_str(), 0555);
       return "";
     },
     false, nullptr},
    {"SymbolicLink", true,
     [](const Place& p) {
       std::filesystem::create_directory(p.folder + "/real");
       p.own(p.folder + "/real");
       p.file(p.folder + "/real/b.rzlay", 0644);
       std::filesystem::create_symlink("real/b.rzlay", p.target());
       p.own(p.target());
       return "";
     },
     true, "new",
     [](const Place& p) {
       EXPECT_TRUE(std::filesystem::is_symlink(p.target()));
       EXPECT_EQ(std::filesystem::read_symlink(p.target()), "real/b.rzlay");
       EXPECT_EQ(bytes_of(p.folder + "/real/b.rzlay"), "new");
     }},
    {"FileOfAnotherUser", false,
     [](const Place& p) {
       if (::geteuid() != 0) return "only root may give a file to another user";
       p.file(p.target(), 0604);
       return "";
     },
     true, "new",
     [](const Place& p) {
       struct stat st {};
       ASSERT_EQ(::stat(p.target().c_str(), &st), 0);
       EXPECT_EQ(st.st_uid, p.writer.uid);
       EXPECT_EQ(st.st_gid, p.writer.gid);
       EXPECT_EQ(st.st_mode & 07777, 0604u);
     }},
    {"ImmutableFile", false,
     [](const Place& p) {
       p.file(p.target(), 0644);
       return set_immutable(p.target(), true)
                  ? ""
                  : "this file system or user cannot make a file immutable";
     },
     false, "old"},
    {"Fifo", false,
     [](const Place& p) {
       ::mkfifo(p.target().c_str(), 0666);
       return "";
     },
     false, nullptr, [](const Place& p) { EXPECT_TRUE(S_ISFIFO(mode_of(p.target()))); }},
    // A user's file named like a temporary one is left alone.
    {.name = "LookAlikeOfATemporaryFile",
     .as_user = true,
     .setup =
         [](const Place& p) {
           p.file(p.target(), 0644);
           p.file(p.folder + "/.a.rzlay~saving-backup", 0644);
           return "";
         },
     .written = true,
     .bytes_after = "new",
     .check =
         [](const Place& p) { EXPECT_EQ(bytes_of(p.folder + "/.a.rzlay~saving-backup"), "old"); },
     .kept = {".a.rzlay~saving-backup"}},
    // Written in place, the new bytes must fit before the old ones change.
    {.name = "FullFileSystemInAReadOnlyFolder",
     .as_user = true,
     .setup =
         [](const Place& p) {
           p.file(p.target(), 0644);
           fill(p.folder + "/filler");
           ::chmod(p.folder.c_str(), 0555);
           return "";
         },
     .written = false,
     .bytes_after = "old",
     .bytes = std::string(20480, 'n'),
     .file_system = "tmpfs",
     .kept = {"filler"}},
    // A write that fails half way (past the file size limit) puts the old bytes back.
    {.name = "WriteFailsHalfWayInAReadOnlyFolder",
     .as_user = true,
     .setup = writable_file_in_a_read_only_folder,
     .written = false,
     .bytes_after = "old",
     .bytes = "new layout",
     .probe_options = {"--file-size-limit=6"}},
    // Old bytes that cannot be read could not be put back after a failure.
    {.name = "WriteOnlyFileInAReadOnlyFolder",
     .as_user = true,
     .setup =
         [](const Place& p) {
           if (::geteuid() != 0) return "only root reads what the writer cannot";
           p.file(p.target(), 0200);
           ::chmod(p.folder.c_str(), 0555);
           return "";
         },
     .written = false,
     .bytes_after = "old"},
    // Without fallocate the new tail is written past the old end first.
    {.name = "NoFallocateInAReadOnlyFolder",
     .as_user = true,
     .setup = writable_file_in_a_read_only_folder,
     .written = true,
     .bytes_after = "new layout",
     .bytes = "new layout",
     .file_system = "ramfs"},
    {.name = "NoFallocateWriteFailsInAReadOnlyFolder",
     .as_user = true,
     .setup = writable_file_in_a_read_only_folder,
     .written = false,
     .bytes_after = "old",
     .bytes = "new layout",
     .probe_options = {"--file-size-limit=6"},
     .file_system = "ramfs"},
};

class WriteCases : public testing::TestWithParam<WriteCase> {
 protected:
  void TearDown() override {
    if (!place_.folder.empty()) set_immutable(place_.target(), false);
    if (mounted_) run({"umount", "-l", place_.folder});
  }
  TempFolder top_{"write"};
  Place place_;
  bool mounted_ = false;
};

TEST_P(WriteCases, ResultBytesAndLinks) {
  const WriteCase& c = GetParam();
  const std::optional<Writer> writer = unprivileged_writer();
  if (!writer) GTEST_SKIP() << "no user nobody or group nogroup to write as";
  // The writer must reach the folder and run the probe from it.
  ::chmod(top_.path().c_str(), 0755);
  const std::string probe = top_.file("write_probe");
  std::filesystem::copy_file(WRITE_PROBE, probe);
  place_ = {top_.file("place"), *writer};
  std::filesystem::create_directory(place_.folder);
  if (c.file_system) {
    std::vector<std::string> mount = {"mount", "-t", c.file_system, c.file_system, place_.folder};
    if (std::string(c.file_system) == "tmpfs") mount.insert(mount.end() - 2, {"-o", "size=64k"});
    if (!run(mount)) GTEST_SKIP() << "cannot mount a " << c.file_system << " here";
    mounted_ = true;
  }
  place_.own(place_.folder);
  if (std::string why = c.setup(place_); !why.empty()) GTEST_SKIP() << why;

  std::vector<std::string> command = {probe};
  command.insert(command.end(), c.probe_options.begin(), c.probe_options.end());
  command.insert(command.end(), {place_.target(), c.bytes});
  if (c.as_user && writer->switch_user)
    command.insert(command.begin(), {"setpriv", "--reuid=" + std::to_string(writer->uid),
                                     "--regid=" + std::to_string(writer->gid), "--clear-groups"});
  const int code = exit_code(command);
  ::chmod(place_.folder.c_str(), 0755);
  if (code != 0 && code != 3) GTEST_SKIP() << "the write probe could not run (" << code << ")";
  EXPECT_EQ(code == 0, c.written);
  if (c.bytes_after) {
    EXPECT_EQ(bytes_of(place_.target()), c.bytes_after);
  } else if (!S_ISFIFO(mode_of(place_.target()))) {
    EXPECT_FALSE(std::filesystem::exists(place_.target()));
  }
  c.check(place_);
  // Nothing but what the case made is left in the folder.
  std::vector<std::string> made = {"a.rzlay", "real"};
  made.insert(made.end(), c.kept.begin(), c.kept.end());
  for (const auto& entry : std::filesystem::directory_iterator(place_.folder))
    EXPECT_NE(std::find(made.begin(), made.end(), entry.path().filename()), made.end())
        << entry.path();
  for (const std::string& name : c.kept)
    EXPECT_TRUE(std::filesystem::exists(place_.folder + "/" + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(AsTheUserSeesThem, WriteCases, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                           return info.param.name;
                         });

// Whether the process pid has a file open in folder other than target: the
// temporary file of a save under way.
bool writes_beside(pid_t pid, const std::string& folder, const std::string& target) {
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string open = std::filesystem::read_symlink(fd.path(), error).string();
    if (open.rfind(folder + "/", 0) == 0 && open != target) return true;
  }
  return false;
}

// A save killed while it writes leaves the old file, and nothing beside it
// where the file system has unnamed temporary files.
TEST(WriteFile, KilledSaveLeavesNothingBehind) {
  TempFolder folder("files");
  const int unnamed = ::open(folder.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (unnamed < 0) GTEST_SKIP() << "no unnamed temporary files here";
  ::close(unnamed);
  const std::string target = folder.file("a.rzlay");
  ASSERT_TRUE(folder.write("a.rzlay", "old layout"));
  bool killed_while_saving = false;
  // A larger save the second time, should the first end before it was seen.
  for (int mebibytes : {64, 256}) {
    auto child = ChildProcess::start(WRITE_PROBE, {"--times=" + std::to_string(mebibytes * 256),
                                                   target, std::string(4096, 'n')});
    ASSERT_TRUE(child);
    wait_until(
        [&] { return !child->running() || writes_beside(child->pid(), folder.path(), target); },
        std::chrono::seconds(60));
    child->kill();
    killed_while_saving = bytes_of(target) == "old layout";
    if (killed_while_saving) break;
    ASSERT_TRUE(folder.write("a.rzlay", "old layout"));
  }
  ASSERT_TRUE(killed_while_saving) << "each save ended before it could be killed";
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path(), target);
}

// Without /proc an unnamed file cannot be given a name: the save takes a named
// temporary file instead, with the same result.
TEST(WriteFile, NamedTemporaryFileWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may hide /proc from the probe";
  TempFolder folder("files");
  ASSERT_TRUE(folder.write("a.rzlay", "old layout"));
  ::chmod(folder.file("a.rzlay").c_str(), 0640);
  const int code = exit_code({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                              "umount -l /proc && exec \"$0\" \"$@\"", WRITE_PROBE,
                              folder.file("a.rzlay"), "new"});
  if (code != 0 && code != 3)
    GTEST_SKIP() << "cannot run the probe without /proc here (" << code << ")";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(bytes_of(folder.file("a.rzlay")), "new");
  EXPECT_EQ(mode_of(folder.file("a.rzlay")) & 07777, 0640u);
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(ReadIni, Cases) {
  TempFolder folder("ini");
  std::string utf8 =
      "\xEF\xBB\xBF; comment\n"
      "[Other]\n项目位置=wrong\n"
      "[Main]\r\n"
      "  项目位置 =  D:\\项目\\布局  \r\n"
      "Quoted=\"  a b  \"\n"
      "empty=\n"
      "[main]\nlater=ignored\n";
  ASSERT_TRUE(folder.write("utf8.ini", utf8));
  ASSERT_TRUE(folder.write("gbk.ini", "[Main]\n" + GBK("项目位置") + "=" + GBK("资源]") + "\n"));
  ASSERT_TRUE(folder.write("long.ini", "[Main]\nk=" + std::string(20000, 'v') + "\n"));
  ASSERT_TRUE(folder.write("gbk_section.ini", "[" + GBK("揮台") + "]\nk=1\n"));

  auto ini = [&](const char* file, const char* section, const char* key) {
    return platform::read_ini(platform::system_path(folder.file(file)),
                              platform::gbk_from_utf8(section), platform::gbk_from_utf8(key));
  };
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    std::string expected_utf8;
  } cases[] = {
      {"utf8.ini", "Main", "项目位置", "D:\\项目\\布局"},  // UTF-8 file, GBK result, blanks trimmed
      {"utf8.ini", "MAIN", "quoted", "  a b  "},           // names ignore case; quotes dropped
      {"utf8.ini", "Main", "empty", ""},
      {"utf8.ini", "Main", "later", ""},  // only the first [Main] counts
      {"utf8.ini", "Main", "missing", ""},
      {"utf8.ini", "None", "项目位置", ""},
      {"missing.ini", "Main", "项目位置", ""},
      {"gbk.ini", "Main", "项目位置", "资源]"},  // GBK file read as it is
      {"gbk_section.ini", "揮台", "k", "1"},     // 揮 ends in byte 0x5D, which is no bracket
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini(c.file, c.section, c.key), platform::gbk_from_utf8(c.expected_utf8))
        << c.file << " [" << c.section << "] " << c.key;
  EXPECT_EQ(ini("long.ini", "Main", "k"), std::string(10239, 'v'));
}

}  // namespace
