/*
 * Checks for and decodes uncompressed or run-length coded 24- and 32-bit TGA pictures into a
 * 32-bit ARGB pixel buffer. The decoder trusts that tga_is_plain_true_colour has already accepted
 * the header, so it does not check the colour map or the kind of picture again. It also keeps
 * writing pixels when the data ends early.
 */
#include "tga_pixels.h"

#include <algorithm>
#include <cstring>

#include "argb_texels.h"
#include "byte_order.h"

namespace plexa {

// Needs the 18-byte header, with no colour map, picture type 2 (plain) or 10 (run-length), 24 or
// 32 bits a pixel, and a width and height above zero.
bool tga_is_plain_true_colour(const uint8_t* d, size_t n) {
  if (n < 18 || d[1] != 0 || (d[2] != 2 && d[2] != 10) || (d[16] != 24 && d[16] != 32))
    return false;
  return (d[17] & 0x10) == 0 && le16(d + 12) > 0 && le16(d + 14) > 0;  // not right to left
}

std::shared_ptr<Texels> decode_true_colour_tga(const uint8_t* d, size_t n) {
  const int w = int(le16(d + 12)), h = int(le16(d + 14));
  const size_t bytes_per_pixel = d[16] / 8;
  const bool top_down = d[17] & 0x20, run_length = d[2] == 10;
  PixelBuffer buffer(size_t(w) * h * 4);
  if (!buffer.data()) return nullptr;
  auto* out = static_cast<uint32_t*>(buffer.data());
  // Pixels begin after the 18-byte header and the ID field, whose length is byte 0. There is no
  // colour map to skip, because the check rejected any picture that has one.
  const uint8_t* at = d + 18 + d[0];
  const uint8_t* end = d + n;
  // File bytes are blue, green, red (then alpha). For example, 10 20 30 in a 24-bit picture gives
  // 0xFF302010.
  auto pixel = [&](const uint8_t* p) {
    const uint32_t a = bytes_per_pixel == 4 ? uint32_t(p[3]) << 24 : 0xFF000000u;
    return a | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  uint32_t last = bytes_per_pixel == 4 ? 0 : 0xFF000000u;  // an unwritten pixel
  size_t run = 0, raw = 0;                                 // pixels left in the current packet
  bool last_was_run = false;
  // Cut off: the last packet goes on without data, so a run repeats its
  // pixel and raw pixels stay unwritten (zero, as in a fresh surface).
  auto cut_off = [&] {
    if (!last_was_run) last = bytes_per_pixel == 4 ? 0 : 0xFF000000u;
    // A run this long fills every pixel left with `last`, because each fill is capped at the end
    // of its row.
    run = size_t(-1);
  };
  for (int row = 0; row < h; ++row) {
    // Bottom-up pictures store their first row last, so file row 0 goes to line h-1.
    uint32_t* line = out + size_t(top_down ? row : h - 1 - row) * w;
    for (int x = 0; x < w;) {
      if (run) {
        // A run may go past the end of a row. With w=4, x=3 and run=3, one pixel is filled here
        // and the other 2 carry over to the next row.
        const size_t count = std::min(run, size_t(w - x));
        std::fill(line + x, line + x + count, last);
        x += int(count);
        run -= count;
      } else if (raw || !run_length) {
        if (end - at < ptrdiff_t(bytes_per_pixel)) {
          cut_off();
          continue;
        }
        last = line[x++] = pixel(at);
        at += bytes_per_pixel;
        if (raw) --raw;
      } else if (at < end) {
        // The top bit marks a run, and the low 7 bits are the count minus one, so 0x83 means 4
        // pixels.
        const uint8_t header = *at++;
        last_was_run = header & 0x80;
        if (!last_was_run) {
          raw = (header & 0x7F) + 1u;
        } else if (end - at < ptrdiff_t(bytes_per_pixel)) {
          cut_off();
        } else {
          last = pixel(at);
          at += bytes_per_pixel;
          run = (header & 0x7F) + 1u;
        }
      } else {
        cut_off();
      }
    }
  }
  return texels_over(std::move(buffer), w, h);
}

}  // namespace plexa
