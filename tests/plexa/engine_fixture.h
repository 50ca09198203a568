// Shared by the engine's tests: an engine started offscreen, pixels read back
// through a snapshot, and small generated data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "near_colour.h"
#include "plexa/plexa.h"

namespace plexa_test {

// A fresh folder under the system's temporary folder, removed at exit.
std::string temp_dir();
std::string temp_path(const std::string& name);

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);

// A PNG of w x h pixels in one ARGB colour, or from a function of (x, y).
std::vector<uint8_t> png_bytes(int w, int h, uint32_t argb);
std::vector<uint8_t> png_bytes(int w, int h, uint32_t (*pixel)(int x, int y));

// 16-bit stereo WAV of a cosine (both channels), or of silence when hz is 0.
std::vector<uint8_t> wav_bytes(double seconds, double hz, int rate = 44100, double amplitude = 0.5);
// The same with the value of each frame given.
std::vector<uint8_t> wav_bytes(double seconds, int rate,
                               const std::function<int16_t(uint32_t)>& sample);

// GBK bytes of a UTF-8 text, as the system hands texts to the engine.
std::string gbk(const std::string& utf8);

// The ARGB pixels of a snapshot, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x] | 0xFF000000u; }
};
Picture snapshot(EngineHandle e);

// Each channel within `tolerance` of the other colour (alpha ignored).
using test_support::near_colour;
std::string hex(uint32_t color);

// Starts the engine offscreen with a w x h surface; shuts it down at the end.
class OffscreenEngine : public ::testing::Test {
 protected:
  void start(int width = 64, int height = 64, bool sound = false);
  void TearDown() override;
  // Begin, clear with `background`, draw with `draw`, end.
  template <typename F>
  void frame(uint32_t background, F&& draw) {
    ASSERT_TRUE(Gfx_BeginScene_e(e, 0));
    Gfx_Clear_e(e, background);
    draw();
    Gfx_EndScene_e(e);
  }
  EngineHandle e = 0;
};

// The engine with sound, on SDL's disk audio driver: what the device played is
// read back from its file.
class DiskAudioEngine : public OffscreenEngine {
 protected:
  void SetUp() override;
  // Interleaved stereo as the device played it; closes the device.
  std::vector<int16_t> played_stereo();
  // Wait (up to 10 s: the machine may be busy) for the channel to pass
  // `seconds`, or to end; false when it did not.
  bool wait_for_position(ChannelHandle channel, float seconds);
  bool wait_for_end(ChannelHandle channel);

  std::string output_;
};

}  // namespace plexa_test
