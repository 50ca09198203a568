/*
 * Decodes a TIFF held in memory by handing libtiff callbacks over the caller's bytes. It reads the
 * first directory's picture as RGBA, top row first, into a new buffer, then turns it into ARGB
 * texels.
 */
#include "tiff_pixels.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "argb_texels.h"
#include "media_limits.h"

namespace plexa {

namespace {

// Read position over the caller's bytes. After a seek, `at` may lie beyond `size`.
struct Bytes {
  const uint8_t* data;
  toff_t size, at;
};

tmsize_t read_bytes(thandle_t h, void* out, tmsize_t n) {
  auto* b = static_cast<Bytes*>(h);
  // Copies only what is left. With size 100, at 90 and n 20, this copies 10, and a position at or
  // past the end copies 0.
  const toff_t count = std::min<toff_t>(toff_t(n), b->size - std::min(b->at, b->size));
  std::memcpy(out, b->data + b->at, count);
  b->at += count;
  return tmsize_t(count);
}
// Opened for reading only, so writes store nothing.
tmsize_t write_bytes(thandle_t, void*, tmsize_t) { return 0; }
toff_t seek_bytes(thandle_t h, toff_t offset, int whence) {
  auto* b = static_cast<Bytes*>(h);
  const toff_t base = whence == SEEK_CUR ? b->at : whence == SEEK_END ? b->size : 0;
  b->at = base + offset;
  return b->at;
}
int close_bytes(thandle_t) { return 0; }
toff_t size_of_bytes(thandle_t h) { return static_cast<Bytes*>(h)->size; }
// libtiff reads the bytes in place rather than copying them strip by strip.
int map_bytes(thandle_t h, void** base, toff_t* size) {
  auto* b = static_cast<Bytes*>(h);
  *base = const_cast<uint8_t*>(b->data);
  *size = b->size;
  return 1;
}
void unmap_bytes(thandle_t, void*, toff_t) {}

}  // namespace

std::shared_ptr<Texels> decode_tiff(const uint8_t* data, size_t size) {
  Bytes bytes{data, toff_t(size), 0};
  TIFF* tiff = TIFFClientOpen("picture", "rm", &bytes, read_bytes, write_bytes, seek_bytes,
                              close_bytes, size_of_bytes, map_bytes, unmap_bytes);
  if (!tiff) return nullptr;
  uint32_t w = 0, h = 0;
  // Width and height stay 0 when the tags are missing, and the check below rejects them.
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  std::shared_ptr<Texels> texels;
  // Bounding both sides keeps w*h*4 within what the allocation expects.
  if (w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide) {
    PixelBuffer buffer(size_t(w) * h * 4);
    auto* pixels = static_cast<uint32_t*>(buffer.data());
    if (pixels && TIFFReadRGBAImageOriented(tiff, w, h, pixels, ORIENTATION_TOPLEFT, 0)) {
      // libtiff puts red in the low byte, but ARGB8888 wants blue there. After the swap, a libtiff
      // red 0xFF0000FF becomes 0xFFFF0000.
      swap_red_and_blue(pixels, size_t(w) * h);
      texels = texels_over(std::move(buffer), int(w), int(h));
    }
  }
  // Closed on every path once opened; `texels` stays null if any step failed.
  TIFFClose(tiff);
  return texels;
}

}  // namespace plexa
