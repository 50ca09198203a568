/*
 * Writes stepped-tone WAV files for the player tests and measures what SDL's disk audio driver
 * captured. write_stepped_wav writes a 44-byte PCM header, then one 16-bit little-endian mono
 * sample per frame. Capture::reload re-reads the whole raw file and keeps only the first channel,
 * which every measuring method then scans. The recent_ methods look at the tail of the capture so
 * far, so a test reloads before each one.
 */
#include "test_sounds.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

namespace player_test {

namespace {

// Low byte first, as RIFF stores its integers.
void put_u32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

}  // namespace

void write_stepped_wav(const std::string& path, double seconds, double first_hz, double step_hz,
                       double amplitude) {
  const auto frames = static_cast<uint32_t>(seconds * kWavRate);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows these 8 bytes: 36 header bytes plus 2 bytes per frame, so 1
  // s gives 36 + 88200.
  put_u32(out, 36 + frames * 2);
  out.write("WAVEfmt ", 8);
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, kWavRate);
  put_u32(out, kWavRate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out.write("data", 4);
  put_u32(out, frames * 2);
  // The phase runs on across the steps, so no step clicks.
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    // i / kWavRate is the whole second of the frame: frame 44100 is second 1, which for 400 and
    // 100 sounds at 500 Hz.
    const double hz = stepped_hz(first_hz, step_hz, static_cast<int>(i / kWavRate));
    // Through int16_t to uint16_t, a negative sample keeps its two's-complement bits for put_u16.
    put_u16(out, static_cast<uint16_t>(
                     static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(phase)))));
    phase += 2 * std::numbers::pi * hz / kWavRate;
  }
}

int64_t Capture::reload() {
  std::ifstream in(path_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A partial frame at the end, still being written, is dropped by the division below.
  const size_t frame_bytes = 2 * static_cast<size_t>(channels_);
  left_.resize(bytes.size() / frame_bytes);
  for (size_t i = 0; i < left_.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(&bytes[i * frame_bytes]);
    // The first channel's sample is rebuilt little-endian, and the int16_t cast restores its sign.
    left_[i] = static_cast<int16_t>(p[0] | (p[1] << 8));
  }
  return frames();
}

double Capture::rms(int64_t first, int64_t count) const {
  double sum = 0;
  int64_t n = 0;
  // The range is clipped to the frames present, so a window reaching before frame 0 measures less;
  // an empty range gives 0.
  for (int64_t i = std::max<int64_t>(first, 0); i < std::min(first + count, frames()); ++i, ++n)
    sum += static_cast<double>(left_[i]) * left_[i];
  return n ? std::sqrt(sum / n) / 32768.0 : 0;
}

double Capture::frequency(int64_t first, int64_t count) const {
  first = std::max<int64_t>(first, 0);
  const int64_t last = std::min(first + count, frames());
  // Rising crossings between the first and the last one give whole periods.
  int64_t first_rise = -1, last_rise = -1, rises = 0;
  for (int64_t i = first + 1; i < last; ++i) {
    if (left_[i - 1] < 0 && left_[i] >= 0) {
      if (first_rise < 0) first_rise = i;
      last_rise = i;
      ++rises;
    }
  }
  if (rises < 2) return 0;
  // Rises at frames 0, 100 and 200 at 44100 Hz give 2 periods in 200 frames, so 441 Hz.
  return static_cast<double>(rises - 1) * rate_ / static_cast<double>(last_rise - first_rise);
}

int64_t Capture::first_sound() const {
  for (int64_t i = 0; i < frames(); ++i)
    if (left_[i] != 0) return i;
  return -1;
}

int64_t Capture::last_sound() const {
  for (int64_t i = frames() - 1; i >= 0; --i)
    if (left_[i] != 0) return i;
  return -1;
}

int64_t Capture::window_start(double window) const {
  // Negative when less than `window` has been captured; rms and frequency clip it to 0.
  return frames() - static_cast<int64_t>(window * rate_);
}

double Capture::recent_rms(double window) const {
  return rms(window_start(window), static_cast<int64_t>(window * rate_));
}

double Capture::recent_frequency(double window) const {
  return frequency(window_start(window), static_cast<int64_t>(window * rate_));
}

}  // namespace player_test
