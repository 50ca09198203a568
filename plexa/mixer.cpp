#include "mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine.h"
#include "sound_stream.h"

namespace plexa {

namespace {

constexpr int kRate = 44100;

struct Mixer {
  bool open = false;
  SDL_mutex* lock = nullptr;
  std::vector<MixChannel> channels;
  std::vector<int32_t> accumulator;
};

// Never destroyed: SDL's audio thread may run mix() until the device is closed.
Mixer& mixer() {
  static Mixer* instance = new Mixer;
  return *instance;
}

void mix_channel(MixChannel& c, int32_t* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (c.position >= double(c.frames)) {
      if (c.loop && c.frames > 0) {
        c.position = std::fmod(c.position, double(c.frames));
      } else {
        c.state = MixChannel::Ended;
        c.position = double(c.frames);
        return;
      }
    }
    const int64_t index = int64_t(c.position);
    int32_t left = c.samples[index * 2], right = c.samples[index * 2 + 1];
    if (c.step != 1.0 && index + 1 < c.frames) {
      // Linear interpolation between frames for pitched playback.
      const double t = c.position - double(index);
      left = int32_t(left + (c.samples[index * 2 + 2] - left) * t);
      right = int32_t(right + (c.samples[index * 2 + 3] - right) * t);
    }
    out[i * 2] += int32_t(left * c.gain_left);
    out[i * 2 + 1] += int32_t(right * c.gain_right);
    c.position += c.step;
  }
}

// The same from a stream: only frames already decoded, so the thread never
// waits. Without them the channel holds its position (an underrun, unless a
// restart is still on its way) and goes on when they come.
void mix_stream_channel(MixChannel& c, int32_t* out, int frames) {
  SoundStream& s = *c.stream;
  if (!s.ready()) return;
  const int64_t end = s.end(), stops_at = s.stops_at();
  for (int i = 0; i < frames; ++i) {
    if (c.position >= double(c.frames)) {
      if (c.loop && c.frames > 0) {
        const double laps = std::floor(c.position / double(c.frames));
        s.lap_base += int64_t(laps) * c.frames;
        c.position -= laps * double(c.frames);
      } else {
        c.state = MixChannel::Ended;
        c.position = double(c.frames);
        break;
      }
    }
    const int64_t index = int64_t(c.position);
    const int64_t v = s.lap_base + index;
    if (v >= stops_at) {  // the source gave out here
      c.state = MixChannel::Ended;
      c.position = double(stops_at - s.lap_base);
      break;
    }
    // The last frame the source gave has none after it to blend toward.
    const bool between = c.step != 1.0 && index + 1 < c.frames && v + 1 < stops_at;
    if (v + (between ? 1 : 0) >= end) {
      if (stops_at == INT64_MAX) stream_note_underrun();
      break;
    }
    const int16_t* frame = s.frame(v);
    int32_t left = frame[0], right = frame[1];
    if (between) {
      const int16_t* next = s.frame(v + 1);
      const double t = c.position - double(index);
      left = int32_t(left + (next[0] - left) * t);
      right = int32_t(right + (next[1] - right) * t);
    }
    out[i * 2] += int32_t(left * c.gain_left);
    out[i * 2 + 1] += int32_t(right * c.gain_right);
    c.position += c.step;
  }
  s.consumed_to(std::min(s.lap_base + int64_t(c.position), end));
  if (c.state != MixChannel::Playing) s.set_idle();
}

// Runs on SDL's audio thread, as SDL_mixer's music hook: fills the whole stream.
void mix(void*, Uint8* stream, int length) {
  Mixer& m = mixer();
  const int frames = length / 4;
  SDL_LockMutex(m.lock);
  if (int(m.accumulator.size()) < frames * 2) m.accumulator.resize(frames * 2);
  std::fill(m.accumulator.begin(), m.accumulator.begin() + frames * 2, 0);
  bool wanted = false;
  for (MixChannel& c : m.channels) {
    if (c.state != MixChannel::Playing) continue;
    if (c.samples) {
      mix_channel(c, m.accumulator.data(), frames);
    } else if (c.stream) {
      mix_stream_channel(c, m.accumulator.data(), frames);
      wanted |= c.state == MixChannel::Playing && c.stream->wants_more();
    }
  }
  SDL_UnlockMutex(m.lock);
  if (wanted) stream_worker_wake();
  auto* out = reinterpret_cast<int16_t*>(stream);
  for (int i = 0; i < frames * 2; ++i)
    out[i] = int16_t(std::clamp<int32_t>(m.accumulator[i], -32768, 32767));
}

bool open_device() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void close_at_exit() { mixer_close(); }

}  // namespace

bool mixer_open() {
  Mixer& m = mixer();
  if (m.open) return true;
  if (!m.lock) m.lock = SDL_CreateMutex();
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
  if (!open_device()) {
    // No sound card: keep running on the dummy driver.
    write_log(std::string("audio device: ") + SDL_GetError() + "; using the dummy driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = open_device();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the environment decides again next time
    if (!opened) {
      set_error(std::string("audio: ") + SDL_GetError());
      return false;
    }
  }
  m.accumulator.assign(4096 * 2, 0);
  Mix_HookMusic(mix, nullptr);
  m.open = true;
  // Qt and Xlib end the host with exit() when the X server goes away: the audio
  // thread stops there, before the exit's teardown can free what it uses.
  static const bool hooked = std::atexit(close_at_exit) == 0;
  (void)hooked;
  return true;
}

void mixer_close() {
  Mixer& m = mixer();
  if (!m.open) return;
  Mix_HookMusic(nullptr, nullptr);
  // Nothing mixes now: the decoder thread goes before the device does.
  stream_worker_stop();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m.channels.clear();
  m.open = false;
}

bool mixer_is_open() { return mixer().open; }
int mixer_rate() { return kRate; }
void mixer_lock() { SDL_LockMutex(mixer().lock); }
void mixer_unlock() { SDL_UnlockMutex(mixer().lock); }
std::vector<MixChannel>& mixer_channels() { return mixer().channels; }

void mixer_update_gains(MixChannel& c) {
  const float volume = std::clamp(c.volume, 0, 100) / 100.0f *
                       std::clamp(engine().states.fx_volume, 0, 100) / 100.0f;
  const int pan = std::clamp(c.pan, -100, 100);
  c.gain_left = volume * (pan > 0 ? (100 - pan) / 100.0f : 1.0f);
  c.gain_right = volume * (pan < 0 ? (100 + pan) / 100.0f : 1.0f);
}

}  // namespace plexa
