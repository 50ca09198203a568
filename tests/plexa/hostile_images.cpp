/*
 * Builds picture files byte by byte for the image tests: PNGs from given rows or a single grey
 * value, a PNG whose chunk claims a length far past the file's end, run-length TGAs and deflate
 * TIFFs. deflated_rows compresses many copies of one row, so pictures of 16384 x 16384 stay a few
 * kilobytes. png_header and png_chunk frame every PNG with a signature, length, type and CRC. The
 * three sample lists pair each file with a name for the tests to loop over.
 */
#include "hostile_images.h"

#include <zlib.h>

#include <cstring>

#include "byte_writer.h"

namespace hostile_images {

namespace {

using namespace byte_writer;

// zlib's stream of `rows` copies of `row`, fed a row at a time.
Bytes deflated_rows(const Bytes& row, size_t rows) {
  // Zero-initialised, so zlib uses its default allocator. Level 9 keeps huge repeated rows small.
  z_stream z{};
  deflateInit(&z, 9);
  Bytes out;
  uint8_t buffer[1 << 16];
  // One pass per row plus a last pass with no input that sends Z_FINISH to flush the stream.
  for (size_t i = 0; i <= rows; ++i) {
    const bool last = i == rows;
    z.next_in = const_cast<uint8_t*>(row.data());
    z.avail_in = last ? 0 : uInt(row.size());
    // A full output buffer may mean more output is pending, so deflate is called again until the
    // buffer has room left.
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

void png_chunk(Bytes& out, const char* type, const Bytes& data) {
  be32(out, uint32_t(data.size()));
  const size_t start = out.size();
  text(out, type);
  out.insert(out.end(), data.begin(), data.end());
  // Following PNG, the CRC covers the type and data but not the length.
  be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

Bytes png_header(int w, int h, uint8_t depth, uint8_t colour_type) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {depth, colour_type, 0, 0, 0});
  png_chunk(out, "IHDR", ihdr);
  return out;
}

}  // namespace

Bytes png_with_chunk_past_end(const char* type) {
  Bytes out = png_header(1, 1, 8, 6);
  // Claims 0x7FFFFFF0 bytes of data for a chunk whose data is the "Comment" keyword and its null.
  be32(out, 0x7FFFFFF0);
  text(out, type);
  text(out, "Comment");
  out.push_back(0);
  // The rest of the 100 bytes: the picture's own chunks, as if they followed.
  Bytes pixel_rows = deflated_rows({0, 0x10, 0x20, 0x30, 0xFF}, 1);
  png_chunk(out, "IDAT", pixel_rows);
  png_chunk(out, "IEND", {});
  // The 8-byte signature, a 25-byte IHDR chunk and 8 bytes of length and type leave exactly 100
  // bytes for the claimed chunk. This cuts the file off or pads it with zeros.
  out.resize(8 + 25 + 8 + 100, 0);
  return out;
}

Bytes png(int w, int h, uint8_t depth, uint8_t colour_type, const Bytes& rows,
          const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes out = png_header(w, h, depth, colour_type);
  for (const auto& [type, data] : chunks) png_chunk(out, type.c_str(), data);
  // Each row gets filter byte 0, so a 300-pixel RGB row of 900 bytes becomes 901. `chunks` such as
  // PLTE or tRNS sit between IHDR and IDAT.
  const size_t row_bytes = rows.size() / size_t(h);
  Bytes filtered;
  for (int y = 0; y < h; ++y) {
    filtered.push_back(0);
    filtered.insert(filtered.end(), rows.begin() + long(y * row_bytes),
                    rows.begin() + long((y + 1) * row_bytes));
  }
  // The whole filtered picture is compressed as a single "row".
  png_chunk(out, "IDAT", deflated_rows(filtered, 1));
  png_chunk(out, "IEND", {});
  return out;
}

Bytes png_grey(int w, int h, uint8_t grey) {
  Bytes out = png_header(w, h, 8, 0);
  Bytes row(size_t(w) + 1, grey);
  row[0] = 0;  // no filter
  png_chunk(out, "IDAT", deflated_rows(row, size_t(h)));
  png_chunk(out, "IEND", {});
  return out;
}

Bytes tga_rle(int w, int h, uint32_t argb) {
  // TGA type 10 is run-length true colour, with no ID field or colour map.
  Bytes out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  le16(out, uint32_t(w));
  le16(out, uint32_t(h));
  out.insert(out.end(), {32, 0x28});  // 8 bits of alpha, top-down
  const uint8_t pixel[4] = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16),
                            uint8_t(argb >> 24)};
  // Runs hold at most 128 pixels: 300 x 200 = 60000 pixels gives 468 runs of 128 and one of 96.
  // Each packet header is 0x80 | (run - 1).
  for (uint64_t left = uint64_t(w) * uint64_t(h); left > 0;) {
    const uint64_t run = left < 128 ? left : 128;
    out.push_back(uint8_t(0x80 | (run - 1)));
    out.insert(out.end(), pixel, pixel + 4);
    left -= run;
  }
  return out;
}

Bytes tiff_deflate(int w, int h, uint32_t argb) {
  constexpr int kRowsPerStrip = 64;
  Bytes row;
  for (int x = 0; x < w; ++x)
    row.insert(row.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)});
  // Every strip holds the same compressed 64 rows, so the same bytes are repeated once per strip.
  const Bytes strip = deflated_rows(row, kRowsPerStrip);
  const uint32_t strips = uint32_t((h + kRowsPerStrip - 1) / kRowsPerStrip);

  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  constexpr uint32_t kEntries = 11;
  // The directory takes 2 + 11 * 12 + 4 = 138 bytes from offset 8, so the three bits-per-sample
  // shorts start at 146 and the offset table at 154.
  const uint32_t ifd = 8, bits_at = ifd + 2 + kEntries * 12 + 4;
  const uint32_t offsets_at = bits_at + 8, counts_at = offsets_at + 4 * strips;
  const uint32_t data_at = counts_at + 4 * strips;
  // A single value of 4 bytes sits in the entry itself.
  const uint32_t offsets = strips == 1 ? data_at : offsets_at;
  const uint32_t counts = strips == 1 ? uint32_t(strip.size()) : counts_at;
  const Entry entries[kEntries] = {
      {256, 4, 1, uint32_t(w)}, {257, 4, 1, uint32_t(h)},
      {258, 3, 3, bits_at},     {259, 3, 1, 8},  // deflate
      {262, 3, 1, 2},           {273, 4, strips, offsets},
      {277, 3, 1, 3},           {278, 4, 1, kRowsPerStrip},
      {279, 4, strips, counts}, {284, 3, 1, 1},
      {317, 3, 1, 1},  // no predictor
  };
  Bytes out;
  text(out, "II*");
  out.push_back(0);
  le32(out, ifd);
  le16(out, kEntries);
  for (const Entry& e : entries) {
    le16(out, e.tag);
    le16(out, e.type);
    le32(out, e.count);
    // A single SHORT (type 3) takes the first two bytes of the value field, padded with zeros.
    if (e.type == 3 && e.count == 1) {
      le16(out, e.value);
      le16(out, 0);
    } else {
      le32(out, e.value);
    }
  }
  le32(out, 0);  // no next directory
  // 8 bits for each of the three samples, plus padding.
  for (int i = 0; i < 3; ++i) le16(out, 8);
  le16(out, 0);
  for (uint32_t i = 0; i < strips; ++i) le32(out, data_at + i * uint32_t(strip.size()));
  for (uint32_t i = 0; i < strips; ++i) le32(out, uint32_t(strip.size()));
  for (uint32_t i = 0; i < strips; ++i) out.insert(out.end(), strip.begin(), strip.end());
  return out;
}

std::vector<Sample> chunks_past_end() {
  return {{"PNG with a tEXt chunk past the end", png_with_chunk_past_end("tEXt")},
          {"PNG with a zTXt chunk past the end", png_with_chunk_past_end("zTXt")}};
}

std::vector<Sample> at_the_limit() {
  return {{"RLE TGA of 16384 x 16384", tga_rle(16384, 16384, 0xFF2060A0)},
          {"deflate TIFF of 16384 x 16384", tiff_deflate(16384, 16384, 0xFF2060A0)},
          {"PNG of 16000 x 16000", png_grey(16000, 16000, 0x60)}};
}

std::vector<Sample> usual_pictures() {
  Bytes cut_off = tga_rle(64, 64, 0x80405060);
  // tga_rle(64, 64) gives an 18-byte header and 32 packets of 5 bytes, 178 bytes in all. Cutting
  // to 90 bytes leaves 14 packets and 2 bytes of the 15th.
  cut_off.resize(cut_off.size() / 2 + 1);  // a run's pixel cut in two
  Bytes rgba;
  for (int i = 0; i < 300 * 70; ++i)
    rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i >> 8), 0x40, 0xC0});
  return {{"RLE TGA", tga_rle(300, 200, 0xFF2060A0)},
          {"RLE TGA cut off", cut_off},
          {"deflate TIFF", tiff_deflate(300, 130, 0xFF2060A0)},
          {"grey PNG, converted in strips", png_grey(300, 700, 0x60)},
          {"RGBA PNG, reordered in place", png(300, 70, 8, 6, rgba)}};
}

}  // namespace hostile_images
