// Sizes read from the headers before anything is decoded. The decoders trust
// their headers: a file of a few dozen bytes can ask for gigabytes of pixels
// or for hours of rendered sound, and the mixer library sizes its conversion
// buffer in a 32-bit int that wraps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct SDL_RWops;

namespace plexa {

// Pictures: no side above this many pixels (16384 x 16384 ARGB is 1 GiB, the
// largest texture the engine makes).
constexpr int64_t kMaxImageSide = 16384;

// Sound effects: no more than 1 GiB in the device format (about 100 minutes
// of 44.1 kHz stereo), and rates a recording has.
constexpr uint64_t kMaxDecodedSoundBytes = uint64_t(1) << 30;
constexpr int64_t kMinSoundRate = 1000;
constexpr int64_t kMaxSoundRate = 768000;

// The picture library's name of the kind to decode the bytes as ("PNG",
// "JPG", ...); null when no decoder knows them, when the header tells of a
// picture too large, or when it does not tell the size (an SVG without one).
// `rw` reads the same bytes; its position is kept.
const char* image_kind(SDL_RWops* rw, const uint8_t* data, size_t size);

// TGA has no magic number: whether its header's size is within the limit.
bool tga_size_allowed(const uint8_t* data, size_t size);

// False when the header tells of a sound that decodes to more than the limit
// in the device format (`rate` frames a second, stereo 16-bit), or that the
// mixer library could not convert without overflowing; false too for every
// header sound_header_allowed refuses.
bool sound_size_allowed(const uint8_t* data, size_t size, int rate);

// False when the header is not one a recording has: a rate outside the
// limits, no channels or too many, or a block that claims more bytes than
// follow it. Says nothing of how long the sound plays: for sounds that are
// decoded as they play.
bool sound_header_allowed(const uint8_t* data, size_t size);

// True for the kinds whose header tells their decoded size exactly (WAV,
// AIFF, VOC); the others' headers may lie or not say.
bool sound_size_is_exact(const uint8_t* data, size_t size);

// What a whole decode of everything but the exact kinds may hold at once,
// with room for the decoder's own state.
constexpr uint64_t kDecodeRoomBytes = uint64_t(64) << 20;
constexpr uint64_t kMostDecodeBytes = kMaxDecodedSoundBytes + kDecodeRoomBytes;

// The most a whole decode of this sound may hold (for SoundDecodeCap): for a
// MIDI, or a FLAC that tells its length, twice that length in the device
// format (the mixer library keeps the rendered pieces until it has copied
// them into one buffer) plus room; kMostDecodeBytes for the others.
uint64_t sound_decode_limit(const uint8_t* data, size_t size, int rate);

// While it lives, the SDL libraries' allocations on this thread may hold no
// more than `most_bytes` in all: a decoder that renders on past it gets no
// more memory, fails and frees what it took. For the formats whose length a
// header cannot bind.
class SoundDecodeCap {
 public:
  explicit SoundDecodeCap(uint64_t most_bytes = kMostDecodeBytes);
  ~SoundDecodeCap();
  SoundDecodeCap(const SoundDecodeCap&) = delete;
  SoundDecodeCap& operator=(const SoundDecodeCap&) = delete;

  // What the blocks taken under this cap and not freed yet come to.
  uint64_t bytes_held() const;

  struct Held;

 private:
  std::unique_ptr<Held> held_;
};

}  // namespace plexa
