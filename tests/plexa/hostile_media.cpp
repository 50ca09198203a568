/*
 * Builds tiny media files in memory whose headers claim huge pictures or very long or very slow
 * sounds, and ordinary sounds of the same kinds. Each private helper writes one sound format with
 * the little- and big-endian writers from byte_writer. Two CRC routines seal the frames that
 * flac_silence writes. sounds(), usual_sounds() and images() return named samples, and the MIDI
 * ones come from hostile_sounds::midi_notes.
 */
#include "hostile_media.h"

#include <cstring>

#include "byte_writer.h"
#include "hostile_sounds.h"

namespace hostile_media {

namespace {

using namespace byte_writer;

using Bytes = std::vector<uint8_t>;

// 8-bit mono PCM at `rate`, `samples` long.
Bytes wav(uint32_t rate, uint32_t samples) {
  // The RIFF size is 36 plus the data: the WAVE tag, the fmt header with its 16-byte body and the
  // data header. With one byte a sample, the byte rate equals the rate and the block align is 1.
  Bytes out;
  text(out, "RIFF");
  le32(out, 36 + samples);
  text(out, "WAVEfmt ");
  le32(out, 16);
  le16(out, 1);
  le16(out, 1);
  le32(out, rate);
  le32(out, rate);
  le16(out, 1);
  le16(out, 8);
  text(out, "data");
  le32(out, samples);
  // Samples alternate 128 and 192, so exactly `samples` bytes follow and the data chunk holds what
  // it claims.
  for (uint32_t i = 0; i < samples; ++i) out.push_back(uint8_t(128 + (i & 1) * 64));
  return out;
}

// AIFF, 8-bit mono at 1 Hz (the rate as an 80-bit float: 1.0).
Bytes aiff_at_one_hertz(uint32_t frames) {
  Bytes out;
  text(out, "FORM");
  // 4 for the AIFF tag, 26 for COMM with its header, 16 for the SSND header with its offset and
  // block size, then one byte a frame.
  be32(out, 4 + 26 + 16 + frames);
  text(out, "AIFFCOMM");
  be32(out, 18);
  be16(out, 1);
  be32(out, frames);
  be16(out, 8);
  out.insert(out.end(), {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0});
  text(out, "SSND");
  be32(out, 8 + frames);
  be32(out, 0);
  be32(out, 0);
  for (uint32_t i = 0; i < frames; ++i) out.push_back(uint8_t(i & 1 ? 64 : 0));
  return out;
}

// Creative VOC with one block of 8-bit samples at 1 Hz.
Bytes voc_at_one_hertz(uint32_t samples) {
  Bytes out;
  text(out, "Creative Voice File\x1A");
  le16(out, 26);
  le16(out, 0x010A);
  le16(out, 0x1129);
  // The block body holds 12 bytes of rate, sample size, channels, codec and reserved fields before
  // the samples; the block length is 24-bit, little-endian.
  const uint32_t length = 12 + samples;
  out.insert(out.end(), {9, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16)});
  le32(out, 1);
  out.insert(out.end(), {8, 1});
  le16(out, 0);
  le32(out, 0);
  for (uint32_t i = 0; i < samples; ++i) out.push_back(uint8_t(128 + (i & 1) * 64));
  // A zero block type ends the VOC stream.
  out.push_back(0);
  return out;
}

// CRC-8 with polynomial 0x07, most significant bit first, started at 0, over the bytes from `from`
// to the end; flac_silence feeds it each frame header.
uint8_t crc8(const Bytes& bytes, size_t from) {
  uint8_t crc = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// CRC-16 with polynomial 0x8005, started at 0, run over a whole frame with the header CRC
// included.
uint16_t crc16(const Bytes& bytes, size_t from) {
  uint16_t crc = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= uint16_t(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

}  // namespace

Bytes flac_silence(uint32_t frames, uint64_t stated_samples) {
  constexpr uint32_t kBlock = 65535, kRate = 44100;
  Bytes out;
  text(out, "fLaC");
  out.insert(out.end(), {0x80, 0, 0, 34});  // the last metadata block: STREAMINFO
  be16(out, kBlock);
  be16(out, kBlock);
  out.insert(out.end(), 6, 0);  // frame sizes unknown
  // The rate takes 20 bits, channels minus one 3 bits, bits per sample minus one 5 bits and the
  // sample total the low 36 bits, so two channels of 16 bits are stored as 1 and 15.
  const uint64_t packed =
      uint64_t(kRate) << 44 | uint64_t(1) << 41 | uint64_t(15) << 36 | stated_samples;
  be32(out, uint32_t(packed >> 32));
  be32(out, uint32_t(packed));
  out.insert(out.end(), 16, 0);  // no MD5 to check
  for (uint32_t n = 0; n < frames; ++n) {
    const size_t start = out.size();
    // Fixed block size given at the end of the header, 44.1 kHz, two channels of 16 bits.
    out.insert(out.end(), {0xFF, 0xF8, 0x79, 0x18});
    // The frame number is coded like UTF-8: 200 becomes 0xC3 0x88 and 4199 becomes 0xE1 0x81 0xA7;
    // three bytes reach 0xFFFF.
    if (n < 0x80) {
      out.push_back(uint8_t(n));
    } else if (n < 0x800) {
      out.insert(out.end(), {uint8_t(0xC0 | n >> 6), uint8_t(0x80 | (n & 0x3F))});
    } else {
      out.insert(out.end(), {uint8_t(0xE0 | n >> 12), uint8_t(0x80 | (n >> 6 & 0x3F)),
                             uint8_t(0x80 | (n & 0x3F))});
    }
    // Stored as the size minus one: 65534.
    be16(out, kBlock - 1);
    out.push_back(crc8(out, start));
    out.insert(out.end(), {0, 0, 0, 0, 0, 0});  // two constant subframes of 0
    // The frame CRC covers everything from the sync code, header CRC and subframes included. Each
    // frame is 16 to 18 bytes, so 4200 frames take about 73 KB.
    be16(out, crc16(out, start));
  }
  return out;
}

// At 120 beats a minute.
Bytes midi_note(uint32_t ticks) { return hostile_sounds::midi_notes(500000, 1, ticks); }

// wav(2, 200000) lasts 100000 s; the note of 0x0FFFFFFF ticks, at 480 ticks a quarter and half a
// second a quarter, lasts about 279620 s.
std::vector<Sample> sounds() {
  return {
      {"WAV of 6 KB at 1 Hz", wav(1, 6000)},
      {"WAV of 100000 s at 2 Hz", wav(2, 200000)},
      {"MIDI with one very long note", midi_note(0x0FFFFFFF)},
      {"AIFF at 1 Hz", aiff_at_one_hertz(6000)},
      {"VOC at 1 Hz", voc_at_one_hertz(6000)},
  };
}

std::vector<Sample> usual_sounds() {
  // 4000 samples at 8000 Hz make 0.5 s; 960 ticks are two quarters, one second.
  return {{"WAV of 0.5 s at 8000 Hz", wav(8000, 4000)}, {"MIDI of one second", midi_note(960)}};
}

std::vector<Sample> images() {
  std::vector<Sample> out;
  {
    // Run-length coded true colour, 65535 x 65535: a run, then nothing.
    Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0x20};
    // Only 20 bytes follow the 18-byte header, far short of the pixels it declares.
    for (int i = 0; i < 5; ++i) tga.insert(tga.end(), {0xFF, 0x10, 0x20, 0x30});
    out.push_back({"TGA of 65535 x 65535", tga});
  }
  {
    Bytes jpeg = {0xFF, 0xD8};
    jpeg.insert(jpeg.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});  // one quantisation table
    jpeg.insert(jpeg.end(), 64, 1);
    jpeg.insert(jpeg.end(),
                {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x11, 0x00});
    // DC and AC tables with one code each.
    jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01});
    jpeg.insert(jpeg.end(), 15, 0);
    jpeg.push_back(0x00);
    jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01});
    jpeg.insert(jpeg.end(), 15, 0);
    jpeg.push_back(0x00);
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    // Pads with zeros so that the file, end marker included, is exactly 340 bytes.
    jpeg.insert(jpeg.end(), 340 - jpeg.size() - 2, 0x00);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    out.push_back({"JPEG of 65535 x 65535", jpeg});
  }
  {
    Bytes gif;
    text(gif, "GIF89a");
    le16(gif, 65535);
    le16(gif, 65535);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // two colours
    gif.push_back(0x2C);
    le16(gif, 0);
    le16(gif, 0);
    le16(gif, 65535);
    le16(gif, 65535);
    gif.insert(gif.end(), {0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B});
    out.push_back({"GIF of 65535 x 65535", gif});
  }
  {
    Bytes svg;
    text(svg,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
         "<rect width=\"30000\" height=\"30000\" fill=\"red\"/></svg>");
    out.push_back({"SVG of 30000 x 30000", svg});
  }
  {
    Bytes svg;
    text(svg,
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"90000\" height=\"9\"/></svg>");
    // No width or height is given, so any size has to come from the rectangle, 90000 wide.
    out.push_back({"SVG sized by its shapes", svg});
  }
  {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    text(png, "IHDR");
    be32(png, 100000);
    be32(png, 100000);
    // The file stops after the IHDR fields, with no pixel data.
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    out.push_back({"PNG of 100000 x 100000", png});
  }
  {
    Bytes bmp;
    text(bmp, "BM");
    // 58 bytes: the 14-byte file header, the 40-byte info header and one padded 4-byte row; the 28
    // zeros fill the rest of the info header and that row.
    le32(bmp, 58);
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, 1);
    le32(bmp, uint32_t(-2000000000));  // top-down, two thousand million rows
    le16(bmp, 1);
    le16(bmp, 24);
    bmp.insert(bmp.end(), 28, 0);
    out.push_back({"BMP of 1 x 2000000000", bmp});
  }
  {
    Bytes pnm;
    text(pnm, "P6\n# comment\n70000 70000\n255\n");
    // 30 bytes against the 70000 x 70000 x 3 that the header asks for.
    pnm.insert(pnm.end(), 30, 0x7F);
    out.push_back({"PPM of 70000 x 70000", pnm});
  }
  return out;
}

}  // namespace hostile_media
