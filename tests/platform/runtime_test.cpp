// Program start and end, seen from outside: exit codes, the exit routine, the
// fatal error box on stderr and on screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using namespace test_support;

const std::string kProbe = RUNTIME_PROBE;

std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args,
                                    const std::string& dir = "") {
  auto child = ChildProcess::start(kProbe, args, {}, dir);
  EXPECT_TRUE(child);
  return child;
}

size_t count_lines(ChildProcess& child, const std::string& text) {
  size_t n = 0;
  for (const std::string& line : child.lines()) n += line == text;
  return n;
}

TEST(Runtime, ArgumentsArriveAsGivenAndTheProgramFolderIsCurrent) {
  TempFolder elsewhere("cwd");
  auto child = start({"args", "a b", "", "\"q\"", "-reverse", "图 片.png"}, elsewhere.path());
  ASSERT_EQ(child->wait_exit(milliseconds(10000)), 0);
  std::string folder = std::filesystem::path(kProbe).parent_path().string();
  EXPECT_TRUE(child->wait_for_line("arg [args]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("arg [a b]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("arg []", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("arg [\"q\"]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("arg [-reverse]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("arg [图 片.png]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("cwd [" + folder + "]", milliseconds(0)));
  EXPECT_TRUE(child->wait_for_line("right to left [0]",
                                   milliseconds(0)));  // "-reverse" is no Qt option here
  EXPECT_TRUE(child->wait_for_line("folder [" + folder + "]", milliseconds(0)));
  // Returning from main still runs the exit routine, once.
  EXPECT_EQ(count_lines(*child, "exit routine ran"), 1u);
}

TEST(Runtime, EndRunsTheExitRoutineOnceWithTheCode) {
  auto child = start({"end", "7"});
  ASSERT_EQ(child->wait_exit(milliseconds(10000)), 7);
  EXPECT_EQ(count_lines(*child, "exit routine ran"), 1u);
}

TEST(Runtime, FatalErrorShowsItsBoxSkipsTheExitRoutineAndEndsWithMinusOne) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"fatal", "7", "找不到命令"},
       "message box [错误] 运行时出错!\\n\\n错误代码：7\\n\\n错误信息：找不到命令\\n"},
      {{"fatal", "0", "载入启动窗口失败"},
       "message box [错误] 运行时出错!\\n\\n错误信息：载入启动窗口失败\\n"},
      {{"missing-control"}, "message box [错误] 运行时出错!\\n\\n错误信息：找不到控件：不存在\\n"},
  };
  for (const Case& c : cases) {
    auto child = start(c.args);
    auto line = child->wait_for_line("message box [", milliseconds(10000));
    ASSERT_TRUE(line) << c.args[0];
    EXPECT_EQ(*line, c.line);
    // The box is on screen, and a real key press closes it.
    ASSERT_NE(find_window("错误", milliseconds(5000)), 0u);
    wait_for_focus("错误");  // the key goes to the box once it has the keyboard
    keys("Return");
    ASSERT_EQ(child->wait_exit(milliseconds(10000)), 255);
    EXPECT_EQ(count_lines(*child, "exit routine ran"), 0u);
  }
}

TEST(Runtime, MessageBoxLineComesBeforeTheBoxAndOkGivesOne) {
  auto child = start({"box"});
  auto line = child->wait_for_line("message box [", milliseconds(10000));
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "message box [标题] 第一行\\n第二行");
  ASSERT_NE(find_window("标题", milliseconds(5000)), 0u);
  wait_for_focus("标题");  // the key goes to the box once it has the keyboard
  keys("Return");
  EXPECT_TRUE(child->wait_for_line("result 1", milliseconds(5000)));
  EXPECT_EQ(child->wait_exit(milliseconds(5000)), 0);
}

}  // namespace
