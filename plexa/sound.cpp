// Sound effects and the channels that play them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine.h"
#include "handle_table.h"
#include "media_limits.h"
#include "mixer.h"
#include "sound_source.h"
#include "sound_stream.h"
#include "textures.h"
#include "whole_file.h"

namespace plexa {

namespace {

// WAV, AIFF, VOC, FLAC, Ogg and MP3 are decoded as each channel plays them;
// the other kinds the mixer library reads (MIDI, tracker modules) whole.
struct Effect {
  Mix_Chunk* chunk = nullptr;
  std::shared_ptr<const SoundSource> source;
  ~Effect() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// The first frames a play or a seek decodes itself, so that the mixer has
// them at once; the decoder thread does the rest.
constexpr int64_t kFirstFrames = 8192;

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
  if (!sound_may_be_whole(bytes, size) || !sound_size_allowed(bytes, size, mixer_rate()))
    return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  Mix_Chunk* chunk = nullptr;
  if (sound_size_is_exact(bytes, size)) {
    chunk = Mix_LoadWAV_RW(rw, 1);
  } else {
    SoundDecodeCap cap(sound_decode_limit(bytes, size, mixer_rate()));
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

// A regular file read whole, no larger than a pack entry may be.
bool read_whole(int fd, std::vector<uint8_t>& out) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > (1 << 30)) return false;
  out.resize(size_t(info.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
    if (n > 0)
      done += size_t(n);
    else if (n == 0)
      out.resize(done);  // the file shrank while we read it
    else if (errno != EINTR)
      return false;
  }
  return true;
}

std::unique_ptr<Effect> effect_of(std::vector<uint8_t>& bytes) {
  if (bytes.empty() || !mixer_open()) return nullptr;
  auto effect = std::make_unique<Effect>();
  bool refused = false;
  effect->source = SoundSource::from_bytes(bytes, mixer_rate(), refused);
  if (!effect->source && !refused) effect->chunk = decode_sound(bytes.data(), bytes.size());
  return effect->source || effect->chunk ? std::move(effect) : nullptr;
}

// A named sound: a file stays open to be read as it plays.
std::unique_ptr<Effect> effect_named(const char* name) {
  std::vector<uint8_t> bytes;
  int fd = -1;
  if (!open_sound_resource(name, bytes, fd)) return nullptr;
  if (fd < 0) return effect_of(bytes);
  if (!mixer_open()) {
    ::close(fd);
    return nullptr;
  }
  auto effect = std::make_unique<Effect>();
  bool refused = false;
  effect->source = SoundSource::from_file(fd, mixer_rate(), refused);
  if (effect->source) return effect;
  if (refused) return nullptr;
  const bool read = read_whole(fd, bytes);
  ::close(fd);
  return read ? effect_of(bytes) : nullptr;
}

EffectHandle add_effect(std::unique_ptr<Effect> effect) {
  return effect ? effects().add(std::move(effect)) : 0;
}

ChannelHandle play(EffectHandle handle, int volume, int pan, float pitch, bool loop) {
  Effect* effect = effects().get(handle);
  if (!effect) return 0;
  MixChannel c;
  if (effect->chunk) {
    c.samples = reinterpret_cast<const int16_t*>(effect->chunk->abuf);
    c.frames = effect->chunk->alen / 4;
  } else {
    c.stream = std::make_shared<SoundStream>(effect->source, loop);
    c.frames = c.stream->length();
    c.stream->fill(true, kFirstFrames);
  }
  c.effect = handle;
  c.volume = volume;
  c.pan = pan;
  c.step = pitch > 0 ? pitch : 1.0;
  c.loop = loop;
  mixer_update_gains(c);
  ChannelHandle made = 0;
  {
    MixerLock lock;
    auto& channels = mixer_channels();
    if (channels.size() >= 0xFFFFFF) return 0;
    channels.push_back(c);
    made = kChannelTag | static_cast<uint32_t>(channels.size());
  }
  if (c.stream) stream_worker_add(std::move(c.stream));
  return made;
}

// Puts a streamed channel at its position again, as its stream must then
// decode from there; the first frames come before the call returns.
void restart(MixChannel& c, std::shared_ptr<SoundStream>& restarted) {
  if (!c.stream) return;
  c.stream->restart_at(int64_t(c.position));
  restarted = c.stream;
}

// After the mixer lock: an idle stream may have left the decoder thread.
void fill_restarted(const std::shared_ptr<SoundStream>& stream) {
  if (!stream) return;
  stream->fill(true, kFirstFrames);
  stream_worker_add(stream);
}

template <typename F>
void with_channel(EngineHandle e, ChannelHandle handle, F&& f) {
  if (!engine_for(e) || !mixer_is_open()) return;
  MixerLock lock;
  if (MixChannel* c = channel(handle)) f(*c);
}

}  // namespace

EffectHandle effect_from_bytes(std::vector<uint8_t> bytes) { return add_effect(effect_of(bytes)); }
EffectHandle effect_from_name(const char* gbk_name) { return add_effect(effect_named(gbk_name)); }

void audio_close() {
  stream_worker_stop();
  if (mixer_is_open()) {
    std::vector<MixChannel> channels;
    {
      MixerLock lock;
      channels.swap(mixer_channels());
    }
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
  return effect_from_name(file);
}

EffectHandle Effect_Load_c_e(EngineHandle e, const void* data, int32_t size) {
  if (!engine_for(e) || !data || size <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return effect_from_bytes(std::vector<uint8_t>(bytes, bytes + size));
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
  std::vector<std::shared_ptr<SoundStream>> streams;  // closed after the lock
  {
    // No channel may go on reading the samples about to be freed.
    MixerLock lock;
    for (MixChannel& c : mixer_channels())
      if (c.effect == effect) {
        c.samples = nullptr;
        if (c.stream) streams.push_back(std::move(c.stream));
        c.state = MixChannel::Stopped;
      }
  }
  effects().remove(effect);
}

MusicHandle Music_Load_e(EngineHandle e, const char* file) {
  if (!engine_for(e) || !file || !*file) return 0;
  std::unique_ptr<Effect> music = effect_named(file);
  return music ? musics().add(std::move(music)) : 0;
}

void Channel_Pause_e(EngineHandle e, ChannelHandle handle) {
  with_channel(e, handle, [](MixChannel& c) {
    if (c.state == MixChannel::Playing) c.state = MixChannel::Paused;
  });
}

// A paused channel goes on at the frame where it stopped; one that ran to its
// end plays again from wherever it was last put.
void Channel_Resume_e(EngineHandle e, ChannelHandle handle) {
  std::shared_ptr<SoundStream> restarted;
  with_channel(e, handle, [&](MixChannel& c) {
    if (c.state == MixChannel::Paused) {
      c.state = MixChannel::Playing;
    } else if (c.state == MixChannel::Ended && c.has_sound() && c.position < double(c.frames)) {
      c.state = MixChannel::Playing;
      restart(c, restarted);
    }
  });
  fill_restarted(restarted);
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
  std::shared_ptr<SoundStream> restarted;
  with_channel(e, handle, [&](MixChannel& c) {
    if (!(seconds >= 0)) seconds = 0;  // NaN too
    c.position = std::min(double(seconds) * mixer_rate(), double(c.frames));
    // An ended or stopped channel's stream starts again only if it is resumed.
    if (c.state == MixChannel::Playing || c.state == MixChannel::Paused) restart(c, restarted);
  });
  fill_restarted(restarted);
}

void Channel_Stop_e(EngineHandle e, ChannelHandle handle) {
  with_channel(e, handle, [](MixChannel& c) {
    c.state = MixChannel::Stopped;
    c.position = 0;
    if (c.stream) c.stream->set_idle();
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
      if (c.stream) c.stream->set_idle();
    }
  });
}

int32_t Channel_IsPlaying_e(EngineHandle e, ChannelHandle handle) {
  int32_t playing = 0;
  with_channel(e, handle,
               [&](MixChannel& c) { playing = c.state == MixChannel::Playing && c.has_sound(); });
  return playing;
}

}  // extern "C"
