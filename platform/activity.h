// Whether anything may have happened since a moment: a count that grows with
// every event the toolkit delivers (but the ticks of Timer controls), every
// input event of the X server (pointer, buttons, keys, from any client) and
// every change of the windows under the pointer. A program whose tick made no
// change and sees the same count may take it that the next tick would do the
// same again.
#pragma once

#include <cstdint>

namespace platform {

// Grows on every call when the X server cannot tell of input events.
uint64_t activity_count();
// For code that changes the program's state outside the toolkit's events (a
// test driving the program from its own thread of control).
void note_activity();

}  // namespace platform
