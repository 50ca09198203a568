// Starts that end the program: a missing frame routine and a missing export.
// Both show a real message box, closed here with a key press.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "binding/globals.h"
#include "binding/messages.h"
#include "binding/system.h"
#include "closing_box.h"
#include "platform/runtime.h"
#include "recording_client.h"

using test_support::ChildOutcome;
using test_support::run_closing_box;

namespace {

// Values of argv[1] that make main run a child role instead of the tests. The tests start this
// same program with one of them.
const char kChildFlag[] = "--start-without-frame-routine";
const char kBoxFlag[] = "--show-message-box";

// Registered as the exit routine. If it runs, stderr gets its line followed by the recording
// engine's whole call log, which the parent then checks.
void print_log_at_exit() {
  std::fprintf(stderr, "exit routine ran\n");
  for (const std::string& line : recording::log()) std::fprintf(stderr, "call %s\n", line.c_str());
}

// The child: a program whose settings lack the frame routine.
int start_without_frame_routine(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  platform::register_exit_routine(print_log_at_exit);
  binding_globals_init();
  // Scripted before the start makes that call. The test expects that call to be the only one
  // logged when the exit routine runs.
  recording::set_result("_Interface_Get", 7u);
  EngineSettings settings;
  settings.parent_window = 5;
  System engine;
  // Settings without a frame routine. The test below expects this to show a box and end the
  // process, so the print and the return 3 are reached only if it does not.
  engine.StartFromSettings(settings, true);
  std::fprintf(stderr, "start returned\n");
  return 3;
}

// The child: one box without a title; its result goes to stderr.
int show_box(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  // The box's result goes to stderr so the parent can check what the Return press gave.
  std::fprintf(stderr, "returned %d\n", show_message_box(GBK("你好")));
  return 0;
}

TEST(MessageBox, WithoutTitleIsTitledInformationAndOkGivesZero) {
  // The marker is the fixed start of every box line, so Return is pressed as soon as any box line
  // is on stderr.
  ChildOutcome child = run_closing_box({BINDING_ENDING_TEST_PATH, kBoxFlag}, {}, "message box [");
  EXPECT_EQ(child.exit_code, 0) << child.stderr_text;
  EXPECT_NE(child.stderr_text.find("message box [信息：] 你好\n"), std::string::npos)
      << child.stderr_text;
  EXPECT_NE(child.stderr_text.find("returned 0\n"), std::string::npos) << child.stderr_text;
}

TEST(EndingStart, MissingFrameRoutineWarnsThenEndsWithCodeZeroThroughTheExitRoutine) {
  ChildOutcome child = run_closing_box({BINDING_ENDING_TEST_PATH, kChildFlag}, {}, "message box [");
  EXPECT_EQ(child.exit_code, 0) << child.stderr_text;
  EXPECT_NE(child.stderr_text.find("message box [Plexa Error] 警告! 未绑定 逻辑函数! 程序退出!\n"),
            std::string::npos)
      << child.stderr_text;
  // The process must end inside the start call.
  EXPECT_EQ(child.stderr_text.find("start returned"), std::string::npos);
  // The exit routine ran, and by then only the engine had been asked for.
  size_t exit_at = child.stderr_text.find("exit routine ran\n");
  ASSERT_NE(exit_at, std::string::npos) << child.stderr_text;
  // Everything after the exit line must match exactly. Nothing may follow the one logged call, so
  // no other export ran before the exit.
  EXPECT_EQ(child.stderr_text.substr(exit_at), "exit routine ran\ncall _Interface_Get()\n");
}

TEST(EndingStart, MissingExportIsAFatalErrorWithExitCodeMinusOne) {
  ChildOutcome child = run_closing_box({MISSING_EXPORT_PROGRAM_PATH}, {}, "message box [");
  // Exit codes are taken modulo 256, so an end with -1 reads as 255 through the wait status.
  EXPECT_EQ(child.exit_code, 255) << child.stderr_text;  // -1
  EXPECT_NE(child.stderr_text.find("bound Random_Int_e\n"), std::string::npos) << child.stderr_text;
  const std::string box = "message box [错误] 运行时出错!";
  size_t box_at = child.stderr_text.find(box);
  ASSERT_NE(box_at, std::string::npos) << child.stderr_text;
  std::string line =
      child.stderr_text.substr(box_at, child.stderr_text.find('\n', box_at) - box_at);
  EXPECT_NE(line.find("错误信息：无法找到指定DLL库文件“libplexa.so”中的输出命令“Random_Seed_e”"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find("错误代码"), std::string::npos) << "code 0 shows no code line";
  // Neither line may appear: the fatal error ends the process inside Random_Seed and skips the
  // registered exit routine.
  EXPECT_EQ(child.stderr_text.find("call returned"), std::string::npos);
  EXPECT_EQ(child.stderr_text.find("exit routine ran"), std::string::npos);
}

// The window's timer would call the engine again under the box (a second
// missing export) and raise a second box over the first.
TEST(EndingStart, AFatalErrorShowsOneBoxAndStopsTheTicksWhileItShows) {
  ChildOutcome child =
      run_closing_box({MISSING_EXPORT_PROGRAM_PATH, "--in-a-window"}, {}, "message box [");
  EXPECT_EQ(child.exit_code, 255) << child.stderr_text;
  const std::string box = "message box [";
  const size_t box_at = child.stderr_text.find(box);
  ASSERT_NE(box_at, std::string::npos) << child.stderr_text;
  // Searching again from one past the first match finds any second box line.
  EXPECT_EQ(child.stderr_text.find(box, box_at + 1), std::string::npos) << child.stderr_text;
  const std::string line =
      child.stderr_text.substr(box_at, child.stderr_text.find('\n', box_at) - box_at);
  EXPECT_NE(line.find("中的输出命令“Random_Seed_e”"), std::string::npos) << line;
  // No tick and no "window opened" line: the error in the created handler must end the process
  // before the form's open returns and before the timer fires.
  EXPECT_EQ(child.stderr_text.find("tick"), std::string::npos) << child.stderr_text;
  EXPECT_EQ(child.stderr_text.find("window opened"), std::string::npos) << child.stderr_text;
  EXPECT_EQ(child.stderr_text.find("exit routine ran"), std::string::npos) << child.stderr_text;
}

}  // namespace

int main(int argc, char** argv) {
  // Child roles are chosen before gtest sees the arguments. Their return value becomes the process
  // exit code.
  if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
    return start_without_frame_routine(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], kBoxFlag) == 0) return show_box(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
