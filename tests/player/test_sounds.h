// Sounds for the player tests: WAV files written by the test, and what the
// disk audio driver captured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace player_test {

constexpr int kWavRate = 44100;

// A 16-bit mono WAV whose second k is a sine of tone_hz(k) (a "stepped" tone), so
// that the frequency heard tells the position. amplitude is of full scale.
void write_stepped_wav(const std::string& path, double seconds, double first_hz, double step_hz,
                       double amplitude = 0.5);
inline void write_tone_wav(const std::string& path, double seconds, double hz) {
  write_stepped_wav(path, seconds, hz, 0);
}
inline double stepped_hz(double first_hz, double step_hz, int second) {
  return first_hz + step_hz * second;
}

// The raw file that SDL_AUDIODRIVER=disk writes: signed 16-bit samples,
// interleaved channels, in real time.
class Capture {
 public:
  Capture(std::string path, int rate, int channels)
      : path_(std::move(path)), rate_(rate), channels_(channels) {}

  // Re-reads the file; returns the number of frames in it.
  int64_t reload();
  int64_t frames() const { return static_cast<int64_t>(left_.size()); }
  double seconds() const { return static_cast<double>(frames()) / rate_; }

  // Over the first channel, frames [first, first + count):
  double rms(int64_t first, int64_t count) const;
  // Frequency from zero crossings; 0 for silence.
  double frequency(int64_t first, int64_t count) const;
  // The first and the last frame whose sample is not 0, or -1.
  int64_t first_sound() const;
  int64_t last_sound() const;

  // The same over the last `window` seconds of what has been captured so far.
  double recent_rms(double window = 0.2) const;
  double recent_frequency(double window = 0.2) const;

 private:
  int64_t window_start(double window) const;

  std::string path_;
  int rate_;
  int channels_;
  std::vector<int16_t> left_;
};

}  // namespace player_test
