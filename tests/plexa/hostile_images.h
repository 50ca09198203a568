// Pictures that once stalled or swelled the decoders: chunks whose length runs
// past the end of the file, and pictures at the size limit that compress to a
// few kilobytes. Made here, byte by byte (zlib for the deflate streams).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hostile_images {

using Bytes = std::vector<uint8_t>;

struct Sample {
  std::string name;
  Bytes bytes;
};

// A 1 x 1 PNG with a chunk of `type` whose length field says 0x7FFFFFF0
// while the file ends 100 bytes later.
Bytes png_with_chunk_past_end(const char* type);

// A PNG of w x h from its pixel bytes, row after row (each row's filter byte
// is added), with any chunks given put before the pixels.
Bytes png(int w, int h, uint8_t depth, uint8_t colour_type, const Bytes& rows,
          const std::vector<std::pair<std::string, Bytes>>& chunks = {});

// Solid pictures of w x h in one ARGB colour, as these formats store them.
Bytes png_grey(int w, int h, uint8_t grey);       // 8-bit grey
Bytes tga_rle(int w, int h, uint32_t argb);       // run-length coded, 32-bit
Bytes tiff_deflate(int w, int h, uint32_t argb);  // 8-bit RGB, deflate, a strip of 64 rows

// The cut-off chunks, then the pictures at the limit.
std::vector<Sample> chunks_past_end();
std::vector<Sample> at_the_limit();
// Small pictures down each of the engine's own roads to ARGB (a TGA cut off
// early among them): they load.
std::vector<Sample> usual_pictures();

}  // namespace hostile_images
