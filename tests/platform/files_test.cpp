// Whole-file reads, atomic writes and INI items.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "temp_folder.h"

extern char** environ;

namespace {

using platform::read_file;
using platform::write_file;
using test_support::TempFolder;

bool run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

  // A GBK name, written with the system's separators.
  platform::Text gbk_name = platform::system_path(folder.path()) + "\\" + GBK("布局.rzlay");
  EXPECT_TRUE(write_file(gbk_name, ""));
  EXPECT_TRUE(std::filesystem::exists(folder.file("布局.rzlay")));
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
    return platform::read_ini(platform::system_path(folder.file(file)), platform::gbk_from_utf8(section),
                              platform::gbk_from_utf8(key));
  };
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    std::string expected_utf8;
  } cases[] = {
      {"utf8.ini", "Main", "项目位置", "D:\\项目\\布局"},  // UTF-8 file, GBK result, blanks trimmed
      {"utf8.ini", "MAIN", "quoted", "  a b  "},             // names ignore case; quotes dropped
      {"utf8.ini", "Main", "empty", ""},
      {"utf8.ini", "Main", "later", ""},                      // only the first [Main] counts
      {"utf8.ini", "Main", "missing", ""},
      {"utf8.ini", "None", "项目位置", ""},
      {"missing.ini", "Main", "项目位置", ""},
      {"gbk.ini", "Main", "项目位置", "资源]"},              // GBK file read as it is
      {"gbk_section.ini", "揮台", "k", "1"},  // 揮 ends in byte 0x5D, which is no bracket
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini(c.file, c.section, c.key), platform::gbk_from_utf8(c.expected_utf8))
        << c.file << " [" << c.section << "] " << c.key;
  EXPECT_EQ(ini("long.ini", "Main", "k"), std::string(10239, 'v'));
}

}  // namespace
