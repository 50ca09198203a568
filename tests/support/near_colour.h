// Comparing colours that went through blending or scaling: each of the red,
// green and blue bytes within `tolerance` of the other colour's (the top byte,
// alpha, is not compared).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace test_support {

inline bool near_colour(uint32_t rgb, uint32_t expected, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((rgb >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// A pixel that could not be read is near nothing.
inline bool near_colour(std::optional<uint32_t> rgb, uint32_t expected, int tolerance = 3) {
  return rgb && near_colour(*rgb, expected, tolerance);
}

}  // namespace test_support
