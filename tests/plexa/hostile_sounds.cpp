#include "hostile_sounds.h"

#include <cstring>

#include "byte_writer.h"

namespace hostile_sounds {

namespace {

using namespace byte_writer;

using Bytes = std::vector<uint8_t>;

void noise(Bytes& out, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back(uint8_t(128 + (i % 7) * 9));
}

Bytes voc_header() {
  Bytes out;
  text(out, "Creative Voice File\x1A");
  le16(out, 26);
  le16(out, 0x010A);
  le16(out, 0x1129);
  return out;
}

// The same with a block of 16-bit stereo samples at 11025 Hz.
Bytes voc16_claiming(uint32_t claimed, size_t held) {
  Bytes out = voc_header();
  out.push_back(9);
  le24(out, claimed);
  le32(out, 11025);
  out.insert(out.end(), {16, 2, 4, 0, 0, 0, 0, 0});
  noise(out, held);
  return out;
}

// A few samples at 3922 Hz, then `count` silences of 65535 samples each.
Bytes voc_silences(int count) {
  Bytes out = voc_header();
  out.push_back(1);
  le24(out, 2 + 16);
  out.insert(out.end(), {1, 0});
  noise(out, 16);
  for (int i = 0; i < count; ++i) {
    out.push_back(3);
    le24(out, 3);
    le16(out, 0xFFFF);
    out.push_back(1);
  }
  out.push_back(0);
  return out;
}

}  // namespace

// 16-bit stereo at 44.1 kHz whose data chunk claims `claimed` bytes and holds `held`.
Bytes wav_claiming(uint32_t claimed, size_t held) {
  Bytes out;
  text(out, "RIFF");
  le32(out, uint32_t(36 + claimed));
  text(out, "WAVEfmt ");
  le32(out, 16);
  le16(out, 1);
  le16(out, 2);
  le32(out, 44100);
  le32(out, 44100 * 4);
  le16(out, 4);
  le16(out, 16);
  text(out, "data");
  le32(out, claimed);
  noise(out, held);
  return out;
}

// 16-bit mono at 22.05 kHz: COMM tells `frames`, SSND claims `claimed` bytes
// of them; `held` bytes are there.
Bytes aiff_claiming(uint32_t frames, uint32_t claimed, size_t held) {
  Bytes out;
  text(out, "FORM");
  be32(out, 4 + 26 + 16 + claimed);
  text(out, "AIFFCOMM");
  be32(out, 18);
  be16(out, 1);
  be32(out, frames);
  be16(out, 16);
  out.insert(out.end(), {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});  // 22050.0
  text(out, "SSND");
  be32(out, 8 + claimed);
  be32(out, 0);
  be32(out, 0);
  noise(out, held);
  return out;
}

// One 8-bit sound block at 6410 Hz that claims `claimed` bytes and holds `held`.
Bytes voc_claiming(uint32_t claimed, size_t held) {
  Bytes out = voc_header();
  out.push_back(1);
  le24(out, claimed);
  out.insert(out.end(), {100, 0});  // rate code: 1000000 / (256 - 100) Hz
  noise(out, held);
  return out;
}

Bytes midi_notes(uint32_t micros_per_quarter, int notes, uint32_t ticks) {
  Bytes track = {0x00,
                 0xFF,
                 0x51,
                 0x03,
                 uint8_t(micros_per_quarter >> 16),
                 uint8_t(micros_per_quarter >> 8),
                 uint8_t(micros_per_quarter)};
  for (int i = 0; i < notes; ++i) {
    track.insert(track.end(), {0x00, 0x90, 0x3C, 0x64});
    vlq(track, ticks);
    track.insert(track.end(), {0x80, 0x3C, 0x40});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes out;
  text(out, "MThd");
  be32(out, 6);
  be16(out, 0);
  be16(out, 1);
  be16(out, 480);
  text(out, "MTrk");
  be32(out, uint32_t(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

std::vector<Sample> corpus() {
  return {
      {"MIDI at tempo 0 with 50 notes of 2^28 ticks", midi_notes(0, 50, 0x0FFFFFFF)},
      {"MIDI at tempo 1 past 2^31 ticks", midi_notes(1, 9, 0x0FFFFFFF)},
      {"VOC with a 16 MiB block in 2 KB", voc_claiming(0xFFFFFF, 2000)},
      {"VOC with a 16 MiB 16-bit block in 2 KB", voc16_claiming(0xFFFFFF, 2000)},
      {"VOC of 3 KB of silences", voc_silences(400)},
      {"WAV with a 256 MiB data chunk in 2 KB", wav_claiming(256u << 20, 2000)},
      {"AIFF with a 64 MiB SSND chunk in 2 KB", aiff_claiming(1000, 64u << 20, 2000)},
  };
}

}  // namespace hostile_sounds
