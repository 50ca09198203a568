// The right- and left-button state machines of one tick.
#pragma once

void run_mouse_editing();
void run_right_button();
void run_left_button();
