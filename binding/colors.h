// Colour packing.
#pragma once

#include <cstdint>

#include "binding/records.h"

// (alpha << 24) | (red << 16) | (green << 8) | blue in 32-bit two's complement.
// Nothing is masked: a component out of 0..255 spills its bits into the fields
// above it (ORed, not added); bits past bit 31 are lost.
constexpr ArgbColor make_argb(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
  return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
         (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
}
