/*
 * Truncates a float toward zero to 64 bits and keeps the low 32; values with no 64-bit integer
 * give 0.
 */
#include "player/slider_units.h"

#include <cmath>

int32_t slider_units(float value) {
  constexpr double two_to_63 = 9223372036854775808.0;
  const double v = value;
  if (!std::isfinite(v) || v >= two_to_63 || v < -two_to_63) return 0;
  const auto whole = static_cast<int64_t>(v);  // conversion toward zero
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}
