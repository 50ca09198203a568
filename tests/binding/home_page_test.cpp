// A click on the logo opens the home page: an address from the settings file,
// handed to the URL opener as one argument.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "binding/home_page.h"
#include "binding/system.h"
#include "binding_fixture.h"
#include "wait_until.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// System.ini beside the test program, removed again at the end. One test only:
// the tests of this folder run in parallel and share that file.
class HomePageTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    ini_ = fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / "System.ini";
    fs::remove(ini_);
  }
  void TearDown() override {
    fs::remove(ini_);
    BindingTest::TearDown();
  }
  void write_settings(const std::string& utf8) { std::ofstream(ini_) << utf8; }

  fs::path ini_;
};

TEST_F(HomePageTest, ComesFromTheSettingsAndOpensAsOneArgument) {
  EXPECT_EQ(home_page_address(), "https://plankard.example/");
  write_settings("[Main]\n主页地址=\n");
  EXPECT_EQ(home_page_address(), "https://plankard.example/") << "an empty value keeps the default";
  write_settings("[Main]\n主页地址=https://example.org/home\n");
  EXPECT_EQ(home_page_address(), "https://example.org/home");

  // A click on the logo: the address, shell characters and all, is one argument.
  // A stand-in opener first on the search path writes what it was given.
  fs::path folder = fs::temp_directory_path() / ("binding_opener_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::path opener = folder / "xdg-open";
  fs::path out = folder / "args";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string()
                        << ".tmp\"\nmv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PATH", (folder.string() + ":" + std::getenv("PATH")).c_str(), 1);

  const std::string address = "https://example.org/a b?x=1;touch $HOME/owned&y=`id`";
  write_settings("[Main]\n主页地址=" + address + "\n");
  System engine;
  logo_sprite->handle = 1;
  engine.SetLogoVisible(1);
  recording::set_result("CColl_TextPoint_e", 0);  // over the logo
  recording::set_result("Input_KeyDown_e", 1);    // and the left button went down
  engine.Gfx_EndScene();

  test_support::wait_until([&] { return fs::exists(out); }, std::chrono::milliseconds(5000));
  EXPECT_EQ(read_all(out), "1\n" + address + "\n");
  fs::remove_all(folder);
}

}  // namespace
