#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/files.h"
#include "player/slider_units.h"

namespace {

// Channel lengths and positions reach the sliders truncated to 64 bits, low half kept.
TEST(SliderUnits, TruncatesTowardZeroAndKeepsTheLow32Bits) {
  struct Case {
    float value;
    int32_t units;
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.99f, 0},  // below one unit: the slider stores 0
      {5.7f, 5},
      {-1.5f, -1},
      {32767.9f, 32767},
      {3.0e9f, static_cast<int32_t>(3000000000u)},  // wraps, not clamped
      {4294968320.0f, 1024},                        // 2^32 + 1024
      {-4294968320.0f, -1024},
      {1.0e19f, 0},  // beyond 64 bits: the indefinite integer, low half 0
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(slider_units(c.value), c.units) << c.value;
}

// The command line names one path to both programs.
TEST(JoinArguments, JoinsWithOneBlankEach) {
  EXPECT_EQ(platform::join_arguments({}), "");
  EXPECT_EQ(platform::join_arguments({"tone.wav"}), "tone.wav");
  EXPECT_EQ(platform::join_arguments({"/tmp/my", "tone", "a.wav"}), "/tmp/my tone a.wav");
  EXPECT_EQ(platform::join_arguments({"/tmp/a b.wav"}),
            "/tmp/a b.wav");  // a quoted argument keeps its blank
  EXPECT_EQ(platform::join_arguments({"\xD2\xF4\xC0\xD6", "x.wav"}),
            "\xD2\xF4\xC0\xD6 x.wav");  // GBK kept
}

}  // namespace
