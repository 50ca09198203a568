#include "sound_source.h"

#include <mpg123.h>
#include <sndfile.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "byte_order.h"
#include "media_limits.h"
#include "sound_decoder.h"
#include "whole_file.h"

namespace plexa {

namespace {

bool starts_with(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

enum class Kind { None, Wav, Aiff, Voc, Flac, Ogg, Mpeg };

// The kinds decoded as they play, by their magic; the rest (MIDI, tracker
// modules, and whatever the mixer library guesses at) are decoded whole.
Kind kind_of(const uint8_t* data, size_t size) {
  if (starts_with(data, size, "RIFF", 4) && size >= 12 && std::memcmp(data + 8, "WAVE", 4) == 0)
    return Kind::Wav;
  if (starts_with(data, size, "FORM", 4) && size >= 12 &&
      (std::memcmp(data + 8, "AIFF", 4) == 0 || std::memcmp(data + 8, "AIFC", 4) == 0))
    return Kind::Aiff;
  if (starts_with(data, size, "Creative Voice File\x1A", 20)) return Kind::Voc;
  if (starts_with(data, size, "fLaC", 4)) return Kind::Flac;
  if (starts_with(data, size, "OggS", 4)) return Kind::Ogg;
  if (starts_with(data, size, "ID3", 3) ||
      (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0))
    return Kind::Mpeg;
  return Kind::None;
}

bool kind_matches(Kind kind, int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
      return kind == Kind::Wav;
    case SF_FORMAT_AIFF:
      return kind == Kind::Aiff;
    case SF_FORMAT_VOC:
      return kind == Kind::Voc;
    case SF_FORMAT_FLAC:
      return kind == Kind::Flac;
    case SF_FORMAT_OGG:
      return kind == Kind::Ogg;
    case SF_FORMAT_MPEG:
      return kind == Kind::Mpeg;
    default:
      return false;
  }
}

// The sample chunk of a WAV or AIFF lies within the bytes: the decoder would
// play a cut-off one to where it stops, as if that were its end. A size of
// 0 or ~0 is what a recorder writes that did not know it.
bool samples_within(const uint8_t* data, size_t size, bool big_endian, const char* tag) {
  for (size_t at = 12; at + 8 <= size;) {
    const uint64_t length = big_endian ? be32(data + at + 4) : le32(data + at + 4);
    if (std::memcmp(data + at, tag, 4) == 0)
      return length == 0 || length == 0xFFFFFFFF || at + 8 + length <= size;
    at += 8 + length + (length & 1);
  }
  return false;
}

// Exact length of an MPEG stream: from its Xing/LAME header when there is
// one, else by counting its frames (headers only, nothing decoded).
struct MpegCursor {
  const SoundSource* source;
  int64_t offset;
};

ssize_t mpeg_read(void* handle, void* out, size_t count) {
  auto* c = static_cast<MpegCursor*>(handle);
  const int64_t n = c->source->read_at(out, int64_t(count), c->offset);
  c->offset += n;
  return ssize_t(n);
}

off_t mpeg_seek(void* handle, off_t offset, int whence) {
  auto* c = static_cast<MpegCursor*>(handle);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? c->offset : c->source->size();
  if (base + offset < 0) return -1;
  c->offset = base + offset;
  return off_t(c->offset);
}

int64_t mpeg_frames(const SoundSource& source) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { mpg123_init(); });
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  if (!mh) return -1;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  MpegCursor cursor{&source, 0};
  int64_t frames = -1;
  if (mpg123_replace_reader_handle(mh, mpeg_read, mpeg_seek, nullptr) == MPG123_OK &&
      mpg123_open_handle(mh, &cursor) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK) {
      long accurate = 0;
      mpg123_getstate(mh, MPG123_ACCURATE, &accurate, nullptr);
      if (!accurate) mpg123_scan(mh);
      frames = mpg123_length(mh);
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return frames;
}

}  // namespace

SoundSource::~SoundSource() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t SoundSource::read_at(void* out, int64_t count, int64_t offset) const {
  if (offset < 0 || count <= 0) return 0;
  if (fd_ < 0) {
    if (offset >= size_) return 0;
    const int64_t n = std::min(count, size_ - offset);
    std::memcpy(out, bytes_.data() + offset, size_t(n));
    return n;
  }
  int64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pread(fd_, static_cast<uint8_t*>(out) + done, size_t(count - done), offset + done);
    if (n > 0)
      done += n;
    else if (n == 0 || errno != EINTR)
      break;  // the end, or the file went bad
  }
  return done;
}

std::shared_ptr<const SoundSource> SoundSource::from_bytes(std::vector<uint8_t>& bytes,
                                                           int device_rate, bool& refused) {
  refused = false;
  if (kind_of(bytes.data(), bytes.size()) == Kind::None) return nullptr;
  std::shared_ptr<SoundSource> source(new SoundSource);
  source->size_ = int64_t(bytes.size());
  source->bytes_ = std::move(bytes);
  auto result = probe(source, source->bytes_.data(), device_rate, refused);
  if (!result && !refused) bytes = std::move(source->bytes_);  // to be decoded whole after all
  return result;
}

std::shared_ptr<const SoundSource> SoundSource::from_file(int fd, int device_rate, bool& refused) {
  refused = false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    refused = true;
    ::close(fd);
    return nullptr;
  }
  const size_t size = size_t(info.st_size);
  // Mapped only while the header is read: the checks look at few of its pages.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    refused = true;
    ::close(fd);
    return nullptr;
  }
  const auto* data = static_cast<const uint8_t*>(map);
  std::shared_ptr<const SoundSource> result;
  if (kind_of(data, size) != Kind::None) {
    std::shared_ptr<SoundSource> source(new SoundSource);
    source->fd_ = fd;
    source->size_ = int64_t(size);
    result = probe(source, data, device_rate, refused);
    if (!result) source->fd_ = -1;  // the caller's again
  }
  ::munmap(map, size);
  if (refused) ::close(fd);
  return result;
}

std::shared_ptr<const SoundSource> SoundSource::probe(std::shared_ptr<SoundSource> source,
                                                      const uint8_t* data, int device_rate,
                                                      bool& refused) {
  const size_t size = size_t(source->size_);
  const Kind kind = kind_of(data, size);
  refused = true;
  if (!sound_header_allowed(data, size)) return nullptr;
  if (kind == Kind::Wav && !samples_within(data, size, false, "data")) return nullptr;
  if (kind == Kind::Aiff && !samples_within(data, size, true, "SSND")) return nullptr;
  if (kind == Kind::Ogg && !sound_may_be_whole(data, size)) return nullptr;

  SF_INFO info;
  if (!SoundDecoder::identify(*source, info) || !kind_matches(kind, info.format)) {
    refused = false;  // not one the stream decoder knows: the whole-sound decoders may
    return nullptr;
  }
  // A FLAC stream that does not tell its length is decoded whole, within the limit.
  if (info.frames <= 0 || info.frames >= SF_COUNT_MAX) {
    refused = false;
    return nullptr;
  }
  if (info.samplerate < kMinSoundRate || info.samplerate > kMaxSoundRate || info.channels < 1 ||
      info.channels > 8)
    return nullptr;
  source->rate_ = info.samplerate;
  source->channels_ = info.channels;
  source->device_rate_ = device_rate;
  source->source_frames_ = info.frames;
  source->seeks_fresh_ = kind == Kind::Ogg;
  if (kind == Kind::Mpeg) {
    const int64_t frames = mpeg_frames(*source);
    if (frames <= 0) return nullptr;
    source->source_frames_ = frames;
  }
  source->length_ =
      source->rate_ == device_rate
          ? source->source_frames_
          : (source->source_frames_ * device_rate + source->rate_ / 2) / source->rate_;
  if (source->length_ <= 0) return nullptr;

  // The first frames decode, and a FLAC stream holds the frames its header promises.
  auto decoder = SoundDecoder::open(source);
  if (!decoder) return nullptr;
  int16_t frames[1024 * 2];
  if (decoder->read(frames, 1024) <= 0) return nullptr;
  if (kind == Kind::Flac) {
    const int64_t last = std::max<int64_t>(0, source->length_ - 16);
    if (!decoder->seek(last)) return nullptr;
    while (decoder->read(frames, 1024) > 0) {
    }
    if (!decoder->source_complete()) return nullptr;
  }
  refused = false;
  return source;
}

}  // namespace plexa
