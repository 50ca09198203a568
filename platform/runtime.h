// Program start and end: a Qt application, the exit routine, the fatal error.
#pragma once

#include <cstdint>

#include "text.h"

namespace platform {

// Starts the runtime: the application object, the command line, and the program's
// folder as the current directory. Call first in main.
void runtime_start(int& argc, char** argv);

// The routine the runtime's end runs once.
void register_exit_routine(void (*routine)());

// Ends the program: runs the exit routine (once), then exits with code.
[[noreturn]] void end_program(int32_t code);

// The fatal runtime error: box "错误" with "运行时出错!" ..., exit code -1, no exit routine.
[[noreturn]] void fatal_error(int32_t code, const Text& message);

// Runs the message loop until the main window closes.
int32_t message_loop();

}  // namespace platform
