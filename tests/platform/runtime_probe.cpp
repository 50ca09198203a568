// A tiny program on the platform runtime, for the start and end tests.
// Usage: runtime_probe args|end CODE|fatal CODE MESSAGE|missing-control|box [ARGS...]
#include <unistd.h>

#include <QGuiApplication>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/forms.h"
#include "platform/runtime.h"

namespace {
// Tests count this stderr line: once after returning from main or calling end_program, never after
// fatal_error.
void exit_routine() { std::fprintf(stderr, "exit routine ran\n"); }
}  // namespace

int main(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  platform::register_exit_routine(exit_routine);
  // With no action the text is empty, so nothing below matches and main returns 3.
  std::string action = argc > 1 ? argv[1] : "";
  if (action == "args") {
    for (const platform::Text& arg : platform::command_line_args())
      std::fprintf(stderr, "arg [%s]\n", platform::utf8_from_gbk(arg).c_str());
    char cwd[PATH_MAX];
    // If getcwd fails, "?" is printed in its place.
    std::fprintf(stderr, "cwd [%s]\n", ::getcwd(cwd, sizeof cwd) ? cwd : "?");
    std::fprintf(stderr, "right to left [%d]\n", QGuiApplication::isRightToLeft() ? 1 : 0);
    std::fprintf(stderr, "folder [%s]\n",
                 platform::utf8_from_gbk(platform::program_folder()).c_str());
    return 0;
  }
  // atoi turns a non-number into 0; with too few arguments this falls through to the final return.
  if (action == "end" && argc > 2) platform::end_program(std::atoi(argv[2]));
  // Tests expect exit code 255 and no exit routine; a code of 0 leaves the error-code line out of
  // the box.
  if (action == "fatal" && argc > 3)
    platform::fatal_error(std::atoi(argv[2]), platform::gbk_from_utf8(argv[3]));
  if (action == "missing-control") {
    platform::FormSpec spec;
    spec.title = "probe";
    spec.controls = {{.name = GBK("标签2"), .kind = platform::ControlKind::Label}};
    auto form = platform::Form::create(spec);
    // Asking for an absent name is expected to end the program through the fatal error box.
    form->control(GBK("不存在"));
  }
  if (action == "box") {
    int32_t result = platform::message_box(GBK("第一行\r\n第二行"), 0x40, GBK("标题"));
    std::fprintf(stderr, "result %d\n", result);
    platform::end_program(0);
  }
  // Reached for unknown actions, missing arguments, or if an ending call returns.
  return 3;
}
