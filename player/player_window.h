// Tunelet's one window: its form table and the loaded form.
#pragma once

#include "platform/forms.h"

// Every control with its place, initial state and handler.
platform::FormSpec player_window_form();

// The loaded window; set by run_player before the form is opened. It lives until
// the process ends: no static destructor may delete widgets after the toolkit
// has gone (Qt and Xlib end the program with exit() when the server goes away).
extern platform::Form* player_window;

// A control of the loaded window by its name (GBK).
platform::Control& player_control(const platform::Text& name);
