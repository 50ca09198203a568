/*
 * Decodes a sound source through libsndfile's virtual I/O, whose callbacks read the source's bytes
 * at a cursor's offset. When the source is not stereo at the device rate, it also converts the
 * 16-bit samples to that format with an SDL audio stream. open ties the cursor to the source the
 * decoder holds and rejects a file that no longer opens with the source's rate and channels. seek
 * maps a device frame to a source frame. read fills the stream from libsndfile in pieces.
 * source_at_ counts the source frames read, for source_complete.
 */
#include "sound_decoder.h"

#include <SDL.h>

#include <algorithm>

#include "sound_source.h"

namespace plexa {

namespace {

using Cursor = SoundCursor;

sf_count_t io_length(void* user) { return static_cast<Cursor*>(user)->source->size(); }

sf_count_t io_seek(sf_count_t offset, int whence, void* user) {
  auto* c = static_cast<Cursor*>(user);
  // SEEK_END, or any other whence, counts from the source's size.
  const sf_count_t base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? c->offset
                                               : c->source->size();
  // A position before the start fails with -1 and leaves the offset unchanged.
  if (base + offset < 0) return -1;
  c->offset = base + offset;
  return c->offset;
}

sf_count_t io_read(void* out, sf_count_t count, void* user) {
  auto* c = static_cast<Cursor*>(user);
  const int64_t n = c->source->read_at(out, count, c->offset);
  // read_at may return fewer bytes than asked at the end; the offset advances only by those, so
  // tell stays true.
  c->offset += n;
  return n;
}

sf_count_t io_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t io_tell(void* user) { return static_cast<Cursor*>(user)->offset; }

SF_VIRTUAL_IO io = {io_length, io_seek, io_read, io_write, io_tell};

SNDFILE* open_file(Cursor& cursor, SF_INFO& info) {
  // libsndfile takes its format from info in read mode, so it starts zeroed.
  info = SF_INFO{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &cursor);
  // Lossy samples past full scale are clipped, not wrapped, when made 16-bit.
  if (file) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return file;
}

}  // namespace

bool SoundDecoder::identify(const SoundSource& source, SF_INFO& info) {
  Cursor cursor{&source, 0};
  SNDFILE* file = open_file(cursor, info);
  if (!file) return false;
  sf_close(file);
  return true;
}

std::unique_ptr<SoundDecoder> SoundDecoder::open(std::shared_ptr<const SoundSource> source) {
  std::unique_ptr<SoundDecoder> d(new SoundDecoder);
  d->source_ = std::move(source);
  const SoundSource& s = *d->source_;
  // libsndfile keeps a pointer to cursor_, which points at the source owned by source_, so both
  // live as long as the decoder.
  d->cursor_.source = &s;
  SF_INFO info;
  d->file_ = open_file(d->cursor_, info);
  if (!d->file_) return nullptr;
  if (info.samplerate != s.rate() || info.channels != s.channels()) return nullptr;
  if (s.channels() != 2 || s.rate() != s.device_rate()) {
    // For example, a mono 22050 Hz source on a 44100 Hz device is converted to stereo 44100 Hz.
    d->convert_ = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(s.channels()), s.rate(), AUDIO_S16SYS, 2,
                                     s.device_rate());
    if (!d->convert_) return nullptr;
  }
  return d;
}

SoundDecoder::~SoundDecoder() {
  if (file_) sf_close(file_);
  if (convert_) SDL_FreeAudioStream(convert_);
}

bool SoundDecoder::seek(int64_t frame) {
  const SoundSource& s = *source_;
  // For example, device frame 4800 at 48000 Hz on a 24000 Hz source gives source frame 2400.
  const int64_t target = s.rate() == s.device_rate() ? frame : frame * s.rate() / s.device_rate();
  if (s.seeks_fresh() && source_at_ != 0) {
    sf_close(file_);
    cursor_.offset = 0;
    SF_INFO info;
    file_ = open_file(cursor_, info);
    source_at_ = 0;
    if (!file_) return false;
    // Overwritten in place by another sound: the buffers and the conversion
    // are made for the one loaded.
    if (info.channels != s.channels() || info.samplerate != s.rate()) {
      sf_close(file_);
      file_ = nullptr;
      return false;
    }
  }
  if (!file_) return false;
  if (sf_seek(file_, std::min(target, s.source_frames()), SEEK_SET) < 0) return false;
  // Converted samples from the old position would otherwise play first.
  if (convert_) SDL_AudioStreamClear(convert_);
  source_at_ = std::min(target, s.source_frames());
  source_done_ = false;
  return true;
}

int SoundDecoder::read_source(int16_t* out, int frames) {
  if (!file_) return 0;
  const sf_count_t n = sf_readf_short(file_, out, frames);
  if (n <= 0) return 0;
  source_at_ += n;
  return int(n);
}

int SoundDecoder::read(int16_t* out, int frames) {
  if (!convert_) return read_source(out, frames);
  const int channels = source_->channels();
  // A device frame takes 4 bytes: two 16-bit samples.
  const int wanted = frames * 4;
  while (SDL_AudioStreamAvailable(convert_) < wanted && !source_done_) {
    constexpr int kPiece = 1024;
    in_.resize(size_t(kPiece) * channels);
    const int n = read_source(in_.data(), kPiece);
    if (n > 0) {
      if (SDL_AudioStreamPut(convert_, in_.data(), n * channels * 2) != 0) return 0;
    } else {
      source_done_ = true;
      // Flushing releases the samples the stream still holds back at the end.
      SDL_AudioStreamFlush(convert_);
    }
  }
  const int got = SDL_AudioStreamGet(convert_, out, wanted);
  return got > 0 ? got / 4 : 0;
}

// Compares the frames actually decoded with the count the source recorded.
bool SoundDecoder::source_complete() const { return source_at_ >= source_->source_frames(); }

}  // namespace plexa
