// The URL opener's child: what it is handed besides the address.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/winapi.h"
#include "temp_folder.h"
#include "wait_until.h"

namespace {

using test_support::TempFolder;

// A stand-in opener on the PATH: it writes its pid, then becomes `sleep`, so
// its descriptors can be read from outside while it waits.
class StandInOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.write("xdg-open", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 60\n"));
    ::chmod(folder_.file("xdg-open").c_str(), 0755);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder_.path() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }

  // The opener's pid once it runs `sleep`, or 0.
  pid_t sleeping_opener() {
    test_support::wait_until(
        [&] {
          std::ifstream pid_file(folder_.file("xdg-open.pid"));
          long pid = 0;
          if (!(pid_file >> pid) || pid <= 0) return false;
          std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
          std::string name;
          if (!(comm >> name) || name != "sleep") return false;
          pid_ = pid_t(pid);
          return true;
        },
        std::chrono::milliseconds(10000));
    return pid_;
  }

  TempFolder folder_{"opener"};
  std::string old_path_;
  pid_t pid_ = 0;
};

TEST_F(StandInOpener, TheOpenerGetsOnlyTheStandardStreams) {
  // Descriptors without close-on-exec, as libraries leave them.
  const int file = ::open("/dev/null", O_RDONLY);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_TRUE(platform::open_url("https://plankard.example/"));
  const pid_t opener = sleeping_opener();
  ASSERT_NE(opener, 0);
  std::set<std::string> descriptors;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(opener) + "/fd"))
    descriptors.insert(entry.path().filename().string());
  EXPECT_EQ(descriptors, (std::set<std::string>{"0", "1", "2"}));
  ::close(file);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// The program ignores SIGPIPE (a vanished X server is then an I/O error); an
// ignored signal stays ignored across exec, so the opener must get it back.
TEST_F(StandInOpener, TheOpenerDoesNotInheritTheIgnoredSigpipe) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  ASSERT_TRUE(platform::open_url("https://plankard.example/"));
  const pid_t opener = sleeping_opener();
  ::sigaction(SIGPIPE, &before, nullptr);
  ASSERT_NE(opener, 0);
  std::ifstream status("/proc/" + std::to_string(opener) + "/status");
  unsigned long long ignored = ~0ull;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
  ASSERT_NE(ignored, ~0ull);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

// The conversion to UTF-8 drops a lone lead byte: what is left must not pass
// for an option either.
TEST_F(StandInOpener, AnAddressThatBecomesAnOptionIsNotOpened) {
  for (const char* address : {"--version", "\x81--version", "\xff-h"}) {
    EXPECT_FALSE(platform::open_url(address)) << address;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.file("xdg-open.pid")));
}

}  // namespace
