// Everything the end-to-end tests use: child programs, X input, windows,
// screen pixels and their colours, the clipboard, file drops, temporary folders.
#pragma once

#include "child_process.h"
#include "closing_box.h"
#include "drag_drop.h"
#include "near_colour.h"
#include "temp_folder.h"
#include "wait_until.h"
#include "x_input.h"
#include "x_screen.h"
#include "x_windows.h"
