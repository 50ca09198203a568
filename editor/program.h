// Program start and end.
#pragma once

#include <cstdint>

// Runs the whole editor and returns 0 once the message loop returns.
int32_t run_editor();
void init_editor_program();
void exit_editor_program();
int32_t init_editor_module_1();
int32_t init_editor_module_2();
int32_t init_editor_module_3();
int32_t init_editor_module_4();
int32_t init_editor_module_5();
