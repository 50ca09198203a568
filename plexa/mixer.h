// The engine's own sound mixer: channels mixed under a lock in the audio
// callback from effects decoded once into the device format or from streams
// decoded ahead (sound_stream.h), so a channel's position is an exact frame
// index either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plexa {

class SoundStream;

struct MixChannel {
  // Interleaved stereo decoded whole, or the stream that decodes it as it
  // plays; neither once the effect is freed.
  const int16_t* samples = nullptr;
  std::shared_ptr<SoundStream> stream;
  int64_t frames = 0;
  double position = 0;  // frame index, fractional while pitched
  uint32_t effect = 0;
  float gain_left = 1, gain_right = 1;  // volume and pan
  int volume = 100, pan = 0;
  double step = 1;  // pitch
  bool loop = false;
  enum State { Playing, Paused, Ended, Stopped } state = Playing;

  bool has_sound() const { return samples || stream; }
};

// Opens the device on first use; falls back to SDL's dummy driver.
bool mixer_open();
void mixer_close();
bool mixer_is_open();
int mixer_rate();

void mixer_lock();
void mixer_unlock();

// Channels, indexed by handle slot; touch them only under the lock.
std::vector<MixChannel>& mixer_channels();

// Recomputes the gains of a channel from its volume, its pan and the effect volume.
void mixer_update_gains(MixChannel& channel);

struct MixerLock {
  MixerLock() { mixer_lock(); }
  ~MixerLock() { mixer_unlock(); }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
};

}  // namespace plexa

namespace plexa {
// A new effect from encoded sound bytes, which it keeps when it decodes them as
// they play (sound.cpp); 0 when they do not decode.
uint32_t effect_from_bytes(std::vector<uint8_t> bytes);
// The same from a pack entry's bytes or an open file of that name.
uint32_t effect_from_name(const char* gbk_name);
}  // namespace plexa
