// Tunelet's start and end.
#pragma once

#include <cstdint>

// The program's entry once the platform runtime runs: makes the globals, loads
// the window and runs the message loop; 0 when the window has been closed.
int32_t run_player();

void init_player_program();
void exit_player_program();

// The module init routines; they have nothing to do.
void init_player_module_1();
void init_player_module_2();
void init_player_module_3();
void init_player_module_4();
