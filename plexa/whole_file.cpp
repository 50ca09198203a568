#include "whole_file.h"

#include <cstring>

namespace plexa {

namespace {

bool starts_with(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

// libjpeg pads a cut-off file with grey and calls it a success; a whole JPEG
// has an end marker after its first scan.
bool jpeg_is_whole(const uint8_t* data, size_t size) {
  size_t scan = 0;
  for (size_t i = 2; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xDA) {
      scan = i;
      break;
    }
  if (!scan) return false;
  for (size_t i = size - 1; i > scan + 1; --i)
    if (data[i] == 0xD9 && data[i - 1] == 0xFF) return true;
  return false;
}

// A GIF ends with its trailer byte; a cut-off one would show garbage rows.
bool gif_is_whole(const uint8_t* data, size_t size) {
  for (size_t i = size; i > 0 && i + 16 > size; --i)
    if (data[i - 1] == 0x3B) return true;
  return false;
}

}  // namespace

// SDL_image reads an uncompressed TGA without checking that all its pixels are
// there: the header tells how many bytes a whole one has.
bool tga_is_whole(const uint8_t* data, size_t size) {
  if (size < 18) return false;
  const int type = data[2];
  if (type != 1 && type != 2 && type != 3) return true;  // run-length coded: checked by the decoder
  const size_t colormap = data[1] ? size_t(data[5] | data[6] << 8) * ((data[7] + 7) / 8) : 0;
  const size_t pixels =
      size_t(data[12] | data[13] << 8) * size_t(data[14] | data[15] << 8) * ((data[16] + 7) / 8);
  return size >= 18 + size_t(data[0]) + colormap + pixels;
}

bool image_may_be_whole(const uint8_t* data, size_t size) {
  if (starts_with(data, size, "\xFF\xD8", 2)) return jpeg_is_whole(data, size);
  if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6))
    return gif_is_whole(data, size);
  return true;
}

// The last page of a whole Ogg stream is complete and marked end of stream.
bool sound_may_be_whole(const uint8_t* data, size_t size) {
  if (!starts_with(data, size, "OggS", 4)) return true;
  if (size < 28) return false;
  for (size_t i = size >= 27 ? size - 27 : 0;; --i) {
    if (std::memcmp(data + i, "OggS", 4) == 0 && data[i + 4] == 0) {
      const size_t segments = data[i + 26];
      if (i + 27 + segments > size) return false;
      size_t length = 27 + segments;
      for (size_t k = 0; k < segments; ++k) length += data[i + 27 + k];
      return (data[i + 5] & 0x04) && i + length <= size;
    }
    if (i == 0) return false;
  }
}

uint64_t flac_frames_at(const uint8_t* data, size_t size, int rate) {
  // "fLaC", then the STREAMINFO block: sample rate (20 bits), channels (3),
  // bits per sample (5) and total samples (36) from byte 18 on.
  if (!starts_with(data, size, "fLaC", 4) || size < 26 || (data[4] & 0x7F) != 0) return 0;
  uint64_t bits = 0;
  for (int i = 18; i < 26; ++i) bits = bits << 8 | data[i];
  const uint64_t stream_rate = bits >> 44;
  const uint64_t total = bits & ((uint64_t(1) << 36) - 1);
  if (stream_rate == 0 || total == 0) return 0;
  return total * uint64_t(rate) / stream_rate;
}

}  // namespace plexa
