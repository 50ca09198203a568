// Sound sizes from the headers. WAV, AIFF and VOC go through the mixer
// library's converter, whose buffer size is a 32-bit int; MIDI is rendered
// whole, for as long as its last event says.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "media_limits.h"
#include "whole_file.h"

namespace plexa {

namespace {

bool starts_with(const uint8_t* data, size_t size, const char* magic) {
  const size_t length = std::strlen(magic);
  return size >= length && std::memcmp(data, magic, length) == 0;
}

constexpr int kDeviceFrameBytes = 4;  // stereo, 16-bit

// Samples as the mixer library's loader hands them to its converter.
struct Pcm {
  SDL_AudioFormat format = 0;
  int64_t channels = 0;
  int64_t rate = 0;
  uint64_t bytes = 0;
};

bool device_bytes_allowed(double seconds, int rate) {
  return seconds >= 0 && seconds * rate * kDeviceFrameBytes <= double(kMaxDecodedSoundBytes);
}

// Within the limit in the device format, and within the converter's int.
bool conversion_allowed(const Pcm& in, int rate) {
  if (in.channels < 1 || in.channels > 255 || in.rate < kMinSoundRate || in.rate > kMaxSoundRate)
    return false;
  const uint64_t frame_bytes = uint64_t(SDL_AUDIO_BITSIZE(in.format) / 8) * in.channels;
  if (frame_bytes == 0) return false;
  if (!device_bytes_allowed(double(in.bytes / frame_bytes) / double(in.rate), rate)) return false;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, in.format, Uint8(in.channels), int(in.rate), AUDIO_S16SYS, 2, rate) < 0)
    return false;
  return in.bytes * uint64_t(std::max(cvt.len_mult, 1)) <= uint64_t(INT_MAX);
}

// RIFF WAVE: the "fmt " chunk and the size of the "data" chunk (no more than
// the bytes that are there). Compressed samples grow when decoded.
bool wav_allowed(const uint8_t* data, size_t size, int rate) {
  Pcm pcm;
  bool have_format = false, have_data = false;
  unsigned tag = 0, bits = 0;
  uint64_t data_bytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint64_t length = le32(data + at + 4);
    const uint8_t* body = data + at + 8;
    const size_t there = size - at - 8;
    if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16 && there >= 16) {
      tag = le16(body);
      pcm.channels = le16(body + 2);
      pcm.rate = le32(body + 4);
      bits = le16(body + 14);
      if (tag == 0xFFFE && length >= 26 && there >= 26) tag = le16(body + 24);
      have_format = true;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      data_bytes = std::min<uint64_t>(length, there);
      have_data = true;
    }
    at += 8 + length + (length & 1);
  }
  if (!have_format || !have_data) return false;
  switch (tag) {
    case 1:  // PCM; 24-bit samples come out as 32-bit
      pcm.format = bits <= 8 ? AUDIO_U8 : bits <= 16 ? AUDIO_S16LSB : AUDIO_S32LSB;
      pcm.bytes = bits == 24 ? data_bytes / 3 * 4 : data_bytes;
      break;
    case 3:  // IEEE float
      pcm.format = AUDIO_F32LSB;
      pcm.bytes = data_bytes;
      break;
    case 6:  // A-law, mu-law: one byte to a 16-bit sample
    case 7:
      pcm.format = AUDIO_S16LSB;
      pcm.bytes = data_bytes * 2;
      break;
    case 2:  // ADPCM: at most 4 bits to a 16-bit sample
    case 0x11:
      pcm.format = AUDIO_S16LSB;
      pcm.bytes = data_bytes * 4;
      break;
    default:
      return false;  // no loader reads it anyway
  }
  return conversion_allowed(pcm, rate);
}

// IEEE 754 80-bit extended, as AIFF stores its rate.
double extended(const uint8_t* p) {
  const int exponent = int((p[0] & 0x7F) << 8 | p[1]) - 16383;
  const uint64_t mantissa = uint64_t(be32(p + 2)) << 32 | be32(p + 6);
  const double value = std::ldexp(double(mantissa), exponent - 63);
  return (p[0] & 0x80) ? -value : value;
}

// AIFF and AIFF-C: the "COMM" chunk tells channels, frames, bits and rate.
bool aiff_allowed(const uint8_t* data, size_t size, int rate) {
  for (size_t at = 12; at + 8 <= size;) {
    const uint64_t length = be32(data + at + 4);
    if (std::memcmp(data + at, "COMM", 4) == 0 && length >= 18 && size - at - 8 >= 18) {
      const uint8_t* body = data + at + 8;
      const double stated_rate = extended(body + 8);
      if (!(stated_rate >= double(kMinSoundRate) && stated_rate <= double(kMaxSoundRate))) return false;
      const unsigned bits = be16(body + 6);
      Pcm pcm;
      pcm.channels = be16(body);
      pcm.rate = int64_t(stated_rate);
      // Every kind of sample comes out as at most 4 bytes; never fewer than 2.
      pcm.format = bits <= 16 ? AUDIO_S16MSB : AUDIO_S32MSB;
      pcm.bytes = uint64_t(be32(body + 2)) * uint64_t(pcm.channels) * (bits <= 16 ? 2 : 4);
      return conversion_allowed(pcm, rate);
    }
    at += 8 + length + (length & 1);
  }
  return false;
}

// Creative VOC: blocks after the header; the slowest rate and the widest
// samples of any sound block, over every byte of the file.
bool voc_allowed(const uint8_t* data, size_t size, int rate) {
  if (size < 26) return false;
  Pcm pcm;
  pcm.format = AUDIO_U8;
  pcm.channels = 1;
  pcm.bytes = size;
  pcm.rate = 0;
  auto slower = [&pcm](int64_t r) {
    if (pcm.rate == 0 || r < pcm.rate) pcm.rate = r;
  };
  for (size_t at = le16(data + 20); at + 4 <= size && data[at] != 0;) {
    const size_t length = le24(data + at + 1);
    const uint8_t* body = data + at + 4;
    const size_t there = size - at - 4;
    if (data[at] == 1 && there >= 2) {
      slower(1000000 / (256 - body[0]));
    } else if (data[at] == 8 && there >= 4) {
      const int channels = body[3] ? 2 : 1;
      slower(256000000 / (65536 - int64_t(le16(body))) / channels);
      pcm.channels = std::max<int64_t>(pcm.channels, channels);
    } else if (data[at] == 9 && there >= 12) {
      slower(le32(body));
      if (body[4] > 8) pcm.format = AUDIO_S16LSB;
      pcm.channels = std::max<int64_t>(pcm.channels, body[5]);
    }
    at += 4 + length;
  }
  if (SDL_AUDIO_BITSIZE(pcm.format) == 16) pcm.bytes = size / 2 * 2;
  return pcm.rate != 0 && conversion_allowed(pcm, rate);
}

// A variable-length quantity of a MIDI file; false past the end.
bool read_vlq(const uint8_t* data, size_t end, size_t& at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t byte = data[at++];
    value = value << 7 | (byte & 0x7F);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

struct TempoChange {
  uint64_t tick;
  uint32_t micros_per_quarter;
};

// One track's events: the tick of its last event and its tempo changes. Stops
// where the track stops making sense, as a player would.
uint64_t midi_track_end(const uint8_t* data, size_t at, size_t end, std::vector<TempoChange>& tempos) {
  uint64_t tick = 0;
  uint8_t status = 0;
  while (at < end) {
    uint32_t delta = 0;
    if (!read_vlq(data, end, at, delta) || at >= end) break;
    tick += delta;
    uint8_t byte = data[at];
    if (byte & 0x80) {
      ++at;
      if (byte < 0xF0) status = byte;
    } else if (status) {
      byte = status;  // running status: this is the first data byte
    } else {
      break;
    }
    if (byte == 0xFF) {
      if (at >= end) break;
      const uint8_t type = data[at++];
      uint32_t length = 0;
      if (!read_vlq(data, end, at, length) || length > end - at) break;
      if (type == 0x51 && length == 3)
        tempos.push_back({tick, uint32_t(data[at] << 16 | data[at + 1] << 8 | data[at + 2])});
      at += length;
      if (type == 0x2F) break;  // end of track
    } else if (byte == 0xF0 || byte == 0xF7) {
      uint32_t length = 0;
      if (!read_vlq(data, end, at, length) || length > end - at) break;
      at += length;
    } else if (byte >= 0xF0) {
      break;
    } else {
      at += (byte & 0xF0) == 0xC0 || (byte & 0xF0) == 0xD0 ? 1 : 2;
      if (at > end) break;
    }
  }
  return tick;
}

// Standard MIDI file: how long it plays, from every track's last event and
// the tempo changes of all tracks.
bool midi_allowed(const uint8_t* data, size_t size, int rate) {
  if (size < 14 || be32(data + 4) < 6) return false;
  const uint32_t division = be16(data + 12);
  double ticks_per_second = 0;  // with SMPTE time
  if (division & 0x8000) {
    ticks_per_second = double(-int8_t(division >> 8)) * double(division & 0xFF);
    if (ticks_per_second <= 0) return false;
  } else if (division == 0) {
    return false;
  }
  std::vector<TempoChange> tempos;
  uint64_t end_tick = 0;
  for (size_t at = 8 + size_t(be32(data + 4)); at + 8 <= size;) {
    const uint64_t length = be32(data + at + 4);
    const size_t end = size_t(std::min<uint64_t>(size, at + 8 + length));
    if (std::memcmp(data + at, "MTrk", 4) == 0)
      end_tick = std::max(end_tick, midi_track_end(data, at + 8, end, tempos));
    if (at + 8 + length > size) break;
    at += 8 + size_t(length);
  }
  double seconds = 0;
  if (ticks_per_second > 0) {
    seconds = double(end_tick) / ticks_per_second;
  } else {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    uint64_t tick = 0;
    double micros_per_quarter = 500000;  // 120 beats a minute until told otherwise
    for (const TempoChange& change : tempos) {
      if (change.tick >= end_tick) break;
      seconds += double(change.tick - tick) * micros_per_quarter / 1e6 / division;
      tick = change.tick;
      micros_per_quarter = change.micros_per_quarter;
    }
    seconds += double(end_tick - tick) * micros_per_quarter / 1e6 / division;
  }
  return device_bytes_allowed(seconds, rate);
}

// FLAC: the frames its STREAMINFO block promises (0 when it does not say).
bool flac_allowed(const uint8_t* data, size_t size, int rate) {
  return flac_frames_at(data, size, rate) * kDeviceFrameBytes <= kMaxDecodedSoundBytes;
}

uint64_t le64(const uint8_t* p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }

// Ogg: every logical stream plays to the granule position of its last page,
// at the rate its first packet tells (Vorbis, Opus, FLAC).
bool ogg_allowed(const uint8_t* data, size_t size, int rate) {
  struct Stream {
    uint32_t serial;
    double rate;
    uint64_t granule;
  };
  std::vector<Stream> streams;
  for (size_t at = 0; at + 27 <= size && std::memcmp(data + at, "OggS", 4) == 0;) {
    const size_t segments = data[at + 26];
    if (at + 27 + segments > size) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
    const uint8_t* packet = data + at + 27 + segments;
    const size_t there = std::min(body, size - (at + 27 + segments));
    const uint32_t serial = le32(data + at + 14);
    auto stream = std::find_if(streams.begin(), streams.end(),
                               [&](const Stream& s) { return s.serial == serial; });
    if (stream == streams.end() && (data[at + 5] & 0x02)) {
      double stream_rate = 0;
      if (there >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0) stream_rate = le32(packet + 12);
      else if (there >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) stream_rate = 48000;
      else if (there >= 35 && std::memcmp(packet, "\x7F" "FLAC", 5) == 0) {
        const uint8_t* info = packet + 9 + 8;  // "fLaC", the block header, then STREAMINFO
        stream_rate = double(uint32_t(info[10]) << 12 | info[11] << 4 | info[12] >> 4);
      }
      streams.push_back({serial, stream_rate, 0});
      stream = streams.end() - 1;
    }
    const uint64_t granule = le64(data + at + 6);
    if (stream != streams.end() && granule != ~uint64_t(0))
      stream->granule = std::max(stream->granule, granule);
    at += 27 + segments + body;
  }
  double seconds = 0;
  for (const Stream& stream : streams)
    if (stream.rate > 0) seconds += double(stream.granule) / stream.rate;
  return device_bytes_allowed(seconds, rate);
}

}  // namespace

bool sound_size_allowed(const uint8_t* data, size_t size, int rate) {
  if (starts_with(data, size, "RIFF") || starts_with(data, size, "WAVE")) {
    // The mixer library takes either magic for a WAV; anything else it refuses.
    return size >= 12 && std::memcmp(data + 8, "WAVE", 4) == 0 ? wav_allowed(data, size, rate) : true;
  }
  if (starts_with(data, size, "FORM")) return aiff_allowed(data, size, rate);
  if (starts_with(data, size, "Creative Voice File\x1A")) return voc_allowed(data, size, rate);
  if (starts_with(data, size, "MThd")) return midi_allowed(data, size, rate);
  if (starts_with(data, size, "fLaC")) return flac_allowed(data, size, rate);
  if (starts_with(data, size, "OggS")) return ogg_allowed(data, size, rate);
  return true;
}

bool sound_header_allowed(const uint8_t* data, size_t size) { return data && size > 0; }

bool sound_size_is_exact(const uint8_t* data, size_t size) {
  return starts_with(data, size, "RIFF") || starts_with(data, size, "FORM") ||
         starts_with(data, size, "Creative Voice File\x1A");
}

}  // namespace plexa
