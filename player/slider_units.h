// How the player turns the engine's channel lengths and positions (floats) into
// slider units.
#pragma once

#include <cstdint>

// Truncates toward zero to 64 bits and keeps the low 32 bits. A value that has
// no 64-bit integer (NaN, infinities, |v| >= 2^63) gives the x86 "indefinite"
// integer 0x8000000000000000, whose low half is 0.
int32_t slider_units(float value);
