/*
 * Starts and ends the editor: the editor globals and then the binding globals are set up, and
 * exit_editor_program is registered to free them in that same order. The window is then loaded and
 * shown, and the message loop runs.
 */
#include "editor/program.h"

#include "binding/globals.h"
#include "editor/model.h"
#include "editor/window.h"
#include "platform/runtime.h"

void init_editor_program() {
  init_editor_globals();
  binding_globals_init();
}

void exit_editor_program() {
  free_editor_globals();
  binding_globals_exit();
}

int32_t init_editor_module_1() { return 0; }
int32_t init_editor_module_2() { return 0; }
int32_t init_editor_module_3() { return 0; }
int32_t init_editor_module_4() { return 0; }
int32_t init_editor_module_5() { return 0; }

int32_t run_editor() {
  init_editor_program();
  platform::register_exit_routine(exit_editor_program);
  init_editor_module_1();
  init_editor_module_2();
  init_editor_module_3();
  init_editor_module_4();
  init_editor_module_5();
  if (!load_editor_window()) platform::fatal_error(0, GBK("载入启动窗口失败"));
  open_editor_window();
  platform::message_loop();
  return 0;
}
