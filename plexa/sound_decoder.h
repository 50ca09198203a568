// One channel's decoder of a sound source: its own read position in the file
// or bytes, samples converted to the device format as they are decoded.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <vector>

struct _SDL_AudioStream;

namespace plexa {

class SoundSource;

// Where in the encoded bytes a decoder reads next.
struct SoundCursor {
  const SoundSource* source = nullptr;
  int64_t offset = 0;
};

class SoundDecoder {
 public:
  // What the stream decoder makes of the source; false when it does not open it.
  static bool identify(const SoundSource& source, SF_INFO& info);
  // Null when the source no longer opens as it did at load.
  static std::unique_ptr<SoundDecoder> open(std::shared_ptr<const SoundSource> source);
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  // To a frame of the device's rate; false when the source cannot go there.
  bool seek(int64_t frame);
  // Up to `frames` device frames (interleaved stereo, 16-bit); 0 at the end
  // or where the source goes bad.
  int read(int16_t* out, int frames);
  // Whether the source gave every frame its header promised.
  bool source_complete() const;

 private:
  SoundDecoder() = default;
  int read_source(int16_t* out, int frames);

  std::shared_ptr<const SoundSource> source_;
  SoundCursor cursor_;  // libsndfile keeps a pointer to it
  SNDFILE* file_ = nullptr;
  _SDL_AudioStream* convert_ = nullptr;  // null when the source is in the device format
  std::vector<int16_t> in_;
  int64_t source_at_ = 0;  // frames of the source read
  bool source_done_ = false;
};

}  // namespace plexa
