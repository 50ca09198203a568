// Sound effects and the channels that play them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine.h"
#include "handle_table.h"
#include "media_limits.h"
#include "mixer.h"
#include "textures.h"
#include "whole_file.h"

namespace plexa {

namespace {

struct Effect {
  Mix_Chunk* chunk = nullptr;
  ~Effect() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

using EffectTable = HandleTable<Effect, HandleKind::Effect>;
using MusicTable = HandleTable<Effect, HandleKind::Music>;

// Never destroyed: the audio thread reads the samples until the device is
// closed, which an exit() hook does after these would be gone (mixer.cpp).
EffectTable& effects() {
  static EffectTable* instance = new EffectTable;
  return *instance;
}

MusicTable& musics() {
  static MusicTable* instance = new MusicTable;
  return *instance;
}

constexpr uint32_t kChannelTag = static_cast<uint32_t>(HandleKind::Channel) << 24;

// The channel under the mixer lock, or null.
MixChannel* channel(ChannelHandle handle) {
  if ((handle >> 24) != (kChannelTag >> 24)) return nullptr;
  const uint32_t slot = (handle & 0xFFFFFF) - 1;
  auto& channels = mixer_channels();
  return slot < channels.size() ? &channels[slot] : nullptr;
}

Mix_Chunk* decode_sound(const void* data, size_t size) {
  if (!data || size == 0 || size > 0x7FFFFFFF || !mixer_open()) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!sound_may_be_whole(bytes, size) || !sound_size_allowed(bytes, size, mixer_rate())) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  Mix_Chunk* chunk = nullptr;
  if (sound_size_is_exact(bytes, size)) {
    chunk = Mix_LoadWAV_RW(rw, 1);
  } else {
    SoundDecodeCap cap;
    chunk = Mix_LoadWAV_RW(rw, 1);
  }
  if (!chunk) return nullptr;
  if (chunk->alen > kMaxDecodedSoundBytes) {
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  // A cut-off FLAC stream decodes to fewer frames than its header promises.
  const uint64_t promised = flac_frames_at(bytes, size, mixer_rate());
  const uint64_t frames = chunk->alen / 4;
  if (frames == 0 || (promised && frames + frames / 100 + 64 < promised)) {
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}

EffectHandle add_effect(Mix_Chunk* chunk) {
  if (!chunk) return 0;
  auto effect = std::make_unique<Effect>();
  effect->chunk = chunk;
  return effects().add(std::move(effect));
}

ChannelHandle play(EffectHandle handle, int volume, int pan, float pitch, bool loop) {
  Effect* effect = effects().get(handle);
  if (!effect) return 0;
  MixChannel c;
  c.samples = reinterpret_cast<const int16_t*>(effect->chunk->abuf);
  c.frames = effect->chunk->alen / 4;
  c.effect = handle;
  c.volume = volume;
  c.pan = pan;
  c.step = pitch > 0 ? pitch : 1.0;
  c.loop = loop;
  mixer_update_gains(c);
  MixerLock lock;
  auto& channels = mixer_channels();
  if (channels.size() >= 0xFFFFFF) return 0;
  channels.push_back(c);
  return kChannelTag | static_cast<uint32_t>(channels.size());
}

template <typename F>
void with_channel(EngineHandle e, ChannelHandle handle, F&& f) {
  if (!engine_for(e) || !mixer_is_open()) return;
  MixerLock lock;
  if (MixChannel* c = channel(handle)) f(*c);
}

}  // namespace

EffectHandle effect_from_bytes(const void* data, size_t size) {
  return add_effect(decode_sound(data, size));
}

void audio_close() {
  if (mixer_is_open()) {
    MixerLock lock;
    mixer_channels().clear();
  }
  effects().clear();
  musics().clear();
  mixer_close();
}

}  // namespace plexa

using namespace plexa;

extern "C" {

EffectHandle Effect_Load_e(EngineHandle e, const char* file) {
  if (!engine_for(e) || !file || !*file) return 0;
  std::vector<uint8_t> bytes;
  if (!read_resource(file, bytes)) return 0;
  return effect_from_bytes(bytes.data(), bytes.size());
}

EffectHandle Effect_Load_c_e(EngineHandle e, const void* data, int32_t size) {
  if (!engine_for(e) || size <= 0) return 0;
  return effect_from_bytes(data, static_cast<size_t>(size));
}

ChannelHandle Effect_Play_e(EngineHandle e, EffectHandle effect) {
  if (!engine_for(e)) return 0;
  return play(effect, 100, 0, 1.0f, false);
}

ChannelHandle Effect_PlayEx_e(EngineHandle e, EffectHandle effect, int32_t volume, int32_t pan,
                              float pitch, int32_t loop) {
  if (!engine_for(e)) return 0;
  return play(effect, std::clamp(volume, 0, 100), std::clamp(pan, -100, 100), pitch, loop != 0);
}

void Effect_Free_e(EngineHandle e, EffectHandle effect) {
  if (!engine_for(e) || !effects().get(effect)) return;
  {
    // No channel may go on reading the samples about to be freed.
    MixerLock lock;
    for (MixChannel& c : mixer_channels())
      if (c.effect == effect) {
        c.samples = nullptr;
        c.state = MixChannel::Stopped;
      }
  }
  effects().remove(effect);
}

MusicHandle Music_Load_e(EngineHandle e, const char* file) {
  if (!engine_for(e) || !file || !*file) return 0;
  std::vector<uint8_t> bytes;
  if (!read_resource(file, bytes)) return 0;
  Mix_Chunk* chunk = decode_sound(bytes.data(), bytes.size());
  if (!chunk) return 0;
  auto music = std::make_unique<Effect>();
  music->chunk = chunk;
  return musics().add(std::move(music));
}

void Channel_Pause_e(EngineHandle e, ChannelHandle handle) {
  with_channel(e, handle, [](MixChannel& c) {
    if (c.state == MixChannel::Playing) c.state = MixChannel::Paused;
  });
}

// A paused channel goes on at the frame where it stopped; one that ran to its
// end plays again from wherever it was last put.
void Channel_Resume_e(EngineHandle e, ChannelHandle handle) {
  with_channel(e, handle, [](MixChannel& c) {
    if (c.state == MixChannel::Paused) c.state = MixChannel::Playing;
    else if (c.state == MixChannel::Ended && c.samples && c.position < double(c.frames))
      c.state = MixChannel::Playing;
  });
}

float Channel_GetLength_e(EngineHandle e, ChannelHandle handle) {
  float length = 0;
  with_channel(e, handle, [&](MixChannel& c) { length = float(double(c.frames) / mixer_rate()); });
  return length;
}

float Channel_GetPos_e(EngineHandle e, ChannelHandle handle) {
  float position = 0;
  with_channel(e, handle, [&](MixChannel& c) { position = float(c.position / mixer_rate()); });
  return position;
}

void Channel_SetPos_e(EngineHandle e, ChannelHandle handle, float seconds) {
  with_channel(e, handle, [&](MixChannel& c) {
    if (!(seconds >= 0)) seconds = 0;  // NaN too
    c.position = std::min(double(seconds) * mixer_rate(), double(c.frames));
  });
}

void Channel_Stop_e(EngineHandle e, ChannelHandle handle) {
  with_channel(e, handle, [](MixChannel& c) {
    c.state = MixChannel::Stopped;
    c.position = 0;
  });
}

void Channel_SetVolume_e(EngineHandle e, ChannelHandle handle, int32_t volume) {
  with_channel(e, handle, [&](MixChannel& c) {
    c.volume = std::clamp(volume, 0, 100);
    mixer_update_gains(c);
  });
}

static void for_all_channels(EngineHandle e, void (*f)(MixChannel&)) {
  if (!engine_for(e) || !mixer_is_open()) return;
  MixerLock lock;
  for (MixChannel& c : mixer_channels()) f(c);
}

void Channel_PauseAll_e(EngineHandle e) {
  for_all_channels(e, [](MixChannel& c) {
    if (c.state == MixChannel::Playing) c.state = MixChannel::Paused;
  });
}

void Channel_ResumeAll_e(EngineHandle e) {
  for_all_channels(e, [](MixChannel& c) {
    if (c.state == MixChannel::Paused) c.state = MixChannel::Playing;
  });
}

void Channel_StopAll_e(EngineHandle e) {
  for_all_channels(e, [](MixChannel& c) {
    if (c.state == MixChannel::Playing || c.state == MixChannel::Paused) {
      c.state = MixChannel::Stopped;
      c.position = 0;
    }
  });
}

int32_t Channel_IsPlaying_e(EngineHandle e, ChannelHandle handle) {
  int32_t playing = 0;
  with_channel(e, handle, [&](MixChannel& c) { playing = c.state == MixChannel::Playing && c.samples; });
  return playing;
}

}  // extern "C"
