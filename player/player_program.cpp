#include "player/player_program.h"

#include "binding/globals.h"
#include "platform/runtime.h"
#include "player/player_globals.h"
#include "player/player_window.h"

void init_player_module_1() {}
void init_player_module_2() {}
void init_player_module_3() {}
void init_player_module_4() {}

void init_player_program() {
  init_player_globals();
  binding_globals_init();
}

// Runs once at the end. The engine is not shut down and the loaded effect is
// not freed: the process ends right after.
void exit_player_program() {
  free_player_globals();
  binding_globals_exit();
}

int32_t run_player() {
  init_player_program();
  platform::register_exit_routine(exit_player_program);
  init_player_module_1();
  init_player_module_2();
  init_player_module_3();
  init_player_module_4();

  player_window = platform::Form::create(player_window_form()).release();
  if (!player_window) platform::fatal_error(0, GBK("载入启动窗口失败"));
  player_window->open();  // created starts the engine and opens the command-line file
  platform::message_loop();
  return 0;
}
