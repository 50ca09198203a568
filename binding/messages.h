// Message boxes and the debug text sink.
#pragma once

#include <cstdint>

#include "platform/text.h"

// A platform message box owned by the active window. Returns the pressed
// button's id minus 1: 0 OK, 1 Cancel, 2 Abort, 3 Retry, 4 Ignore, 5 Yes, 6 No.
// Without a title the box is titled "信息：".
int32_t show_message_box(const platform::Text& text, int32_t flags = 0);
int32_t show_message_box(const platform::Text& text, int32_t flags, const platform::Text& title);

// Where debug messages go (only while debug_check is on); it has no effect.
void output_debug_text(const platform::Text& message);
