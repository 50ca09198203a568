// Tunelet's one window: its form table and the loaded form.
#pragma once

#include <memory>

#include "platform/forms.h"

// Every control with its place, initial state and handler.
platform::FormSpec player_window_form();

// The loaded window; set by run_player before the form is opened.
extern std::unique_ptr<platform::Form> player_window;

// A control of the loaded window by its name (GBK).
platform::Control& player_control(const platform::Text& name);
