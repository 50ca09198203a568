// Plankard: the layout editor.
#include "editor/program.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  platform::runtime_start(argc, argv);
  const int32_t code = run_editor();
  // The editor's result becomes the exit code handed to platform::end_program.
  platform::end_program(code);
}
