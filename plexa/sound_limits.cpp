// Sound headers, read before the mixer library sees the file: each kind's
// reader checks that the header is one a recording has (rate, channels, every
// block within the file) and tells what a decode makes of it. WAV, AIFF and
// VOC go through the mixer library's converter, whose buffer size is a 32-bit
// int; MIDI is rendered whole, for as long as its last event says.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "media_limits.h"
#include "whole_file.h"

namespace plexa {

namespace {

constexpr int kDeviceFrameBytes = 4;  // stereo, 16-bit

// Samples as the mixer library's loader hands them to its converter.
struct Pcm {
  SDL_AudioFormat format = 0;
  int64_t channels = 0;
  int64_t rate = 0;
  uint64_t bytes = 0;
};

// What a header tells, for the checks below. The kinds the mixer library
// converts whole (WAV, AIFF, VOC) tell their samples; the others how long they
// play, when they say.
struct Facts {
  std::optional<Pcm> pcm;
  std::optional<double> seconds;
  // The decoder renders no more than `seconds`, give or take a release.
  bool seconds_bound_decode = false;
  // Only the header is asked for, not the length: a reader may stop early.
  bool header_only = false;
};

// A kind's reader: false when the header is not one a recording has.
using Reader = bool (*)(const uint8_t* data, size_t size, Facts& facts);

bool rate_allowed(double rate) {
  return rate >= double(kMinSoundRate) && rate <= double(kMaxSoundRate);
}

bool pcm_sane(const Pcm& in) {
  return in.channels >= 1 && in.channels <= 255 && rate_allowed(double(in.rate)) &&
         SDL_AUDIO_BITSIZE(in.format) >= 8;
}

double device_bytes(double seconds, int rate) { return seconds * rate * kDeviceFrameBytes; }

bool device_bytes_allowed(double seconds, int rate) {
  return seconds >= 0 && device_bytes(seconds, rate) <= double(kMaxDecodedSoundBytes);
}

// Within the limit in the device format, and within the converter's int.
bool conversion_allowed(const Pcm& in, int rate) {
  if (!pcm_sane(in)) return false;
  const uint64_t frame_bytes = uint64_t(SDL_AUDIO_BITSIZE(in.format) / 8) * in.channels;
  if (!device_bytes_allowed(double(in.bytes / frame_bytes) / double(in.rate), rate)) return false;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, in.format, Uint8(in.channels), int(in.rate), AUDIO_S16SYS, 2, rate) <
      0)
    return false;
  return in.bytes * uint64_t(std::max(cvt.len_mult, 1)) <= uint64_t(INT_MAX);
}

// RIFF WAVE: the first "fmt " chunk and the first "data" chunk, where the
// loader stops. Every chunk up to there lies within the file. Compressed
// samples grow when decoded.
bool read_wav(const uint8_t* data, size_t size, Facts& facts) {
  // The mixer library takes either magic for a WAV; anything else it refuses.
  if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0) return true;
  Pcm pcm;
  bool have_format = false, have_data = false;
  unsigned tag = 0, bits = 0;
  uint64_t data_bytes = 0;
  for (size_t at = 12; at + 8 <= size && !have_data;) {
    const uint64_t length = le32(data + at + 4);
    const uint8_t* body = data + at + 8;
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16 && !have_format) {
      tag = le16(body);
      pcm.channels = le16(body + 2);
      pcm.rate = le32(body + 4);
      bits = le16(body + 14);
      if (tag == 0xFFFE && length >= 26) tag = le16(body + 24);
      have_format = true;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      data_bytes = length;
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
  facts.pcm = pcm;
  return pcm_sane(pcm);
}

// IEEE 754 80-bit extended, as AIFF stores its rate.
double extended(const uint8_t* p) {
  const int exponent = int((p[0] & 0x7F) << 8 | p[1]) - 16383;
  const uint64_t mantissa = uint64_t(be32(p + 2)) << 32 | be32(p + 6);
  const double value = std::ldexp(double(mantissa), exponent - 63);
  return (p[0] & 0x80) ? -value : value;
}

// Bytes a sample takes in the file for an AIFF-C compression type; 0 for the
// kinds no loader here reads.
unsigned aiff_sample_bytes(const uint8_t* type, unsigned bits) {
  auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
  if (is("NONE") || is("twos") || is("sowt") || is("raw ")) return (bits + 7) / 8;
  if (is("fl32") || is("FL32")) return 4;
  if (is("fl64") || is("FL64")) return 8;
  if (is("ulaw") || is("ULAW") || is("alaw") || is("ALAW")) return 1;
  return 0;
}

// AIFF and AIFF-C: "COMM" tells channels, frames, bits and rate; "SSND"
// holds the frames. Every chunk up to both lies within the file, and the
// frames COMM tells are all in SSND.
bool read_aiff(const uint8_t* data, size_t size, Facts& facts) {
  if (size < 12) return false;
  const bool compressed = std::memcmp(data + 8, "AIFC", 4) == 0;
  const uint8_t* comm = nullptr;
  uint64_t comm_length = 0, sound_bytes = 0;
  bool have_sound = false;
  for (size_t at = 12; at + 8 <= size && !(comm && have_sound);) {
    const uint64_t length = be32(data + at + 4);
    const uint8_t* body = data + at + 8;
    if (length > size - at - 8) return false;
    if (std::memcmp(data + at, "COMM", 4) == 0 && length >= 18) {
      comm = body;
      comm_length = length;
    } else if (std::memcmp(data + at, "SSND", 4) == 0 && length >= 8) {
      const uint64_t offset = be32(body);
      sound_bytes = length - 8 >= offset ? length - 8 - offset : 0;
      have_sound = true;
    }
    at += 8 + length + (length & 1);
  }
  if (!comm) return false;
  const double stated_rate = extended(comm + 8);
  if (!rate_allowed(stated_rate)) return false;
  const unsigned bits = be16(comm + 6);
  Pcm pcm;
  pcm.channels = be16(comm);
  pcm.rate = int64_t(stated_rate);
  // Every kind of sample comes out as at most 4 bytes; never fewer than 2.
  pcm.format = bits <= 16 ? AUDIO_S16MSB : AUDIO_S32MSB;
  const uint64_t frames = be32(comm + 2);
  pcm.bytes = frames * uint64_t(pcm.channels) * (bits <= 16 ? 2 : 4);
  facts.pcm = pcm;
  if (!pcm_sane(pcm)) return false;
  const unsigned sample_bytes =
      compressed ? (comm_length >= 22 ? aiff_sample_bytes(comm + 18, bits) : 0) : (bits + 7) / 8;
  // The loader refuses a file without sound; kinds it cannot read it refuses too.
  return !have_sound || sample_bytes == 0 ||
         frames * uint64_t(pcm.channels) * sample_bytes <= sound_bytes;
}

// Creative VOC: blocks after the header, each within the file and no shorter
// than its own fields. The samples are the bytes of the sound blocks and the
// silences they tell, converted at the slowest rate and as the widest samples
// of any block.
bool read_voc(const uint8_t* data, size_t size, Facts& facts) {
  if (size < 26) return false;
  Pcm pcm;
  pcm.format = AUDIO_U8;
  pcm.channels = 1;
  pcm.rate = 0;
  auto slower = [&pcm](int64_t r) {
    if (pcm.rate == 0 || r < pcm.rate) pcm.rate = r;
  };
  int first_code = -1;  // of a sound block, which silences are measured by
  for (size_t at = le16(data + 20); at < size && data[at] != 0;) {
    if (at + 4 > size) break;  // the loader takes a cut-off block header as the end
    const uint8_t type = data[at];
    const size_t length = le24(data + at + 1);
    const uint8_t* body = data + at + 4;
    if (length > size - at - 4) return false;
    switch (type) {
      case 1:
        if (length < 2) return false;
        slower(1000000 / (256 - body[0]));
        if (first_code < 0) first_code = body[0];
        pcm.bytes += length - 2;
        break;
      case 2:
        pcm.bytes += length;
        break;
      case 3: {
        if (length < 3) return false;
        // A rate code other than the sound's rescales the period, in 16 bits.
        const int code = body[2];
        pcm.bytes += first_code < 0 || code == first_code ? le16(body) : 0xFFFF;
        break;
      }
      case 8: {
        if (length < 4) return false;
        const int channels = body[3] ? 2 : 1;
        slower(256000000 / (65536 - int64_t(le16(body))) / channels);
        pcm.channels = std::max<int64_t>(pcm.channels, channels);
        break;
      }
      case 9:
        if (length < 12 || body[5] == 0) return false;
        slower(le32(body));
        if (body[4] > 8) pcm.format = AUDIO_S16LSB;
        pcm.channels = std::max<int64_t>(pcm.channels, body[5]);
        pcm.bytes += length - 12;
        break;
      default:
        break;
    }
    at += 4 + length;
  }
  if (SDL_AUDIO_BITSIZE(pcm.format) == 16) pcm.bytes = pcm.bytes / 2 * 2;
  facts.pcm = pcm;
  return pcm_sane(pcm);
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
uint64_t midi_track_end(const uint8_t* data, size_t at, size_t end,
                        std::vector<TempoChange>& tempos) {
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
// the tempo changes of all tracks. A tempo of 0 is refused: it is no tempo,
// and the synthesizer renders such a file as if every event came at once, or
// never ends. So is a tick past 2^31 - 1, which the synthesizer's signed tick
// count never reaches: it would render for ever.
bool read_midi(const uint8_t* data, size_t size, Facts& facts) {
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
  if (end_tick > uint64_t(INT32_MAX)) return false;
  double seconds = 0;
  if (ticks_per_second > 0) {
    seconds = double(end_tick) / ticks_per_second;
  } else {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    uint64_t tick = 0;
    double micros_per_quarter = 500000;  // 120 beats a minute until told otherwise
    for (const TempoChange& change : tempos) {
      if (change.micros_per_quarter == 0) return false;
      if (change.tick >= end_tick) continue;
      seconds += double(change.tick - tick) * micros_per_quarter / 1e6 / division;
      tick = change.tick;
      micros_per_quarter = change.micros_per_quarter;
    }
    seconds += double(end_tick - tick) * micros_per_quarter / 1e6 / division;
  }
  facts.seconds = seconds;
  facts.seconds_bound_decode = true;
  return true;
}

uint8_t flac_crc8(const uint8_t* p, size_t n) {
  uint8_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit) crc = uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// The sample after the frame whose header starts at `p` (`n` bytes to the
// end), or 0 when no frame header of this stream starts there: the sync code,
// valid codes that agree with STREAMINFO, and the header's CRC-8.
uint64_t flac_frame_end(const uint8_t* p, size_t n, const uint8_t* info) {
  if (n < 6 || p[0] != 0xFF || (p[1] & 0xFE) != 0xF8 || (p[3] & 1)) return 0;
  const bool variable = p[1] & 1;
  const unsigned size_code = p[2] >> 4, rate_code = p[2] & 0xF;
  const unsigned channel_code = p[3] >> 4, depth_code = p[3] >> 1 & 7;
  const unsigned channels = (info[12] >> 1 & 7) + 1,
                 depth = ((info[12] & 1) << 4 | info[13] >> 4) + 1;
  if (size_code == 0 || rate_code == 15 || channel_code > 10 || depth_code == 3) return 0;
  if ((channel_code < 8 ? channel_code + 1 : 2) != channels) return 0;
  static constexpr unsigned kDepths[8] = {0, 8, 12, 0, 16, 20, 24, 32};
  if (depth_code != 0 && kDepths[depth_code] != depth) return 0;
  // The frame (fixed block sizes) or first sample's number, UTF-8 coded.
  size_t at = 4;
  unsigned extra = 0;
  uint64_t number = p[at];
  if (number >= 0x80) {
    if (number >= 0xFE || (number & 0xC0) != 0xC0) return 0;
    while (number & (0x40 >> extra)) ++extra;
    number &= 0x3F >> extra;
  }
  ++at;
  for (unsigned i = 0; i < extra; ++i, ++at) {
    if (at >= n || (p[at] & 0xC0) != 0x80) return 0;
    number = number << 6 | (p[at] & 0x3F);
  }
  uint64_t block = size_code == 1   ? 192
                   : size_code <= 5 ? 576u << (size_code - 2)
                                    : 256u << (size_code - 8);
  if (size_code == 6 || size_code == 7) {
    const size_t bytes = size_code - 5;
    if (at + bytes > n) return 0;
    block = (bytes == 1 ? p[at] : be16(p + at)) + 1;
    at += bytes;
  }
  if (rate_code >= 12) at += rate_code == 12 ? 1 : 2;
  if (at >= n || flac_crc8(p, at) != p[at]) return 0;
  if (variable) return number + block;
  // Fixed block sizes: every frame but the last holds the size STREAMINFO tells.
  const unsigned fixed = be16(info + 2);
  return fixed == be16(info) ? number * fixed + block : 0;
}

// A FLAC that does not tell its length: where its last frame ends, from the
// last frame header within the file's last MiB; 0 when none is found there.
uint64_t flac_samples_by_last_frame(const uint8_t* data, size_t size) {
  constexpr size_t kSearched = 1 << 20;
  const uint8_t* info = data + 8;  // STREAMINFO, the first metadata block
  const size_t first = std::max<size_t>(42, size > kSearched ? size - kSearched : 0);
  for (size_t at = size; at-- > first;)
    if (const uint64_t end = flac_frame_end(data + at, size - at, info)) return end;
  return 0;
}

// FLAC: a rate in the limits, and the frames its STREAMINFO block promises.
// One that does not say is measured by its last frame, which only serves to
// refuse a sound too long to decode whole.
bool read_flac(const uint8_t* data, size_t size, Facts& facts) {
  if (size < 42 || (data[4] & 0x7F) != 0) return false;
  const uint32_t stream_rate = uint32_t(data[18]) << 12 | data[19] << 4 | data[20] >> 4;
  if (!rate_allowed(stream_rate)) return false;
  const uint64_t total = flac_frames_at(data, size, int(stream_rate));
  if (total) {
    facts.seconds = double(total) / stream_rate;
    facts.seconds_bound_decode = true;
  } else if (const uint64_t samples = flac_samples_by_last_frame(data, size)) {
    facts.seconds = double(samples) / stream_rate;
  }
  return true;
}

uint64_t le64(const uint8_t* p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }

// Ogg: every logical stream plays to the granule position of its last page,
// at the rate its first packet tells (Vorbis, Opus, FLAC); a rate it tells
// is within the limits.
bool read_ogg(const uint8_t* data, size_t size, Facts& facts) {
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
    // Every stream's first page comes before any other page: past them, only
    // the length is left to learn, which would take a walk of the whole file.
    if (facts.header_only && !(data[at + 5] & 0x02)) return true;
    auto stream = std::find_if(streams.begin(), streams.end(),
                               [&](const Stream& s) { return s.serial == serial; });
    if (stream == streams.end() && (data[at + 5] & 0x02)) {
      double stream_rate = 0;
      if (there >= 16 && std::memcmp(packet, "\x01vorbis", 7) == 0)
        stream_rate = le32(packet + 12);
      else if (there >= 19 && std::memcmp(packet, "OpusHead", 8) == 0)
        stream_rate = 48000;
      else if (there >= 35 && std::memcmp(packet,
                                          "\x7F"
                                          "FLAC",
                                          5) == 0) {
        const uint8_t* info = packet + 9 + 8;  // "fLaC", the block header, then STREAMINFO
        stream_rate = double(uint32_t(info[10]) << 12 | info[11] << 4 | info[12] >> 4);
      } else {
        stream_rate = -1;  // a kind that does not tell here
      }
      if (stream_rate >= 0 && !rate_allowed(stream_rate)) return false;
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
  facts.seconds = seconds;
  return true;
}

// Each kind the mixer library tells by its first bytes: the reader of its
// header, and whether that header tells the decoded size exactly.
struct SoundKind {
  const char* magic;
  size_t magic_length;
  Reader read;
  bool size_is_exact;
};

constexpr SoundKind kSoundKinds[] = {
    {"RIFF", 4, read_wav, true},
    {"WAVE", 4, read_wav, false},  // the mixer library's other magic for a WAV
    {"FORM", 4, read_aiff, true},
    {"Creative Voice File\x1A", 20, read_voc, true},
    {"MThd", 4, read_midi, false},
    {"fLaC", 4, read_flac, false},
    {"OggS", 4, read_ogg, false},
};

const SoundKind* sound_kind(const uint8_t* data, size_t size) {
  if (!data) return nullptr;
  for (const SoundKind& kind : kSoundKinds)
    if (size >= kind.magic_length && std::memcmp(data, kind.magic, kind.magic_length) == 0)
      return &kind;
  return nullptr;
}

}  // namespace

bool sound_header_allowed(const uint8_t* data, size_t size) {
  if (!data || size == 0) return false;
  const SoundKind* kind = sound_kind(data, size);
  Facts facts;
  facts.header_only = true;
  return !kind || kind->read(data, size, facts);
}

bool sound_size_allowed(const uint8_t* data, size_t size, int rate) {
  const SoundKind* kind = sound_kind(data, size);
  if (!kind) return true;
  Facts facts;
  if (!kind->read(data, size, facts)) return false;
  if (facts.pcm) return conversion_allowed(*facts.pcm, rate);
  return !facts.seconds || device_bytes_allowed(*facts.seconds, rate);
}

bool sound_size_is_exact(const uint8_t* data, size_t size) {
  const SoundKind* kind = sound_kind(data, size);
  return kind && kind->size_is_exact;
}

uint64_t sound_decode_limit(const uint8_t* data, size_t size, int rate) {
  const SoundKind* kind = sound_kind(data, size);
  Facts facts;
  if (!kind || !kind->read(data, size, facts) || !facts.seconds_bound_decode || !facts.seconds ||
      !device_bytes_allowed(*facts.seconds, rate))
    return kMostDecodeBytes;
  return 2 * uint64_t(device_bytes(*facts.seconds, rate)) + kDecodeRoomBytes;
}

}  // namespace plexa
