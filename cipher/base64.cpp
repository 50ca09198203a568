/*
 * Standard Base64 with a 256-entry decode table built at compile time. Encoding packs each 3 bytes
 * into a 24-bit group and writes four 6-bit alphabet indices, and a tail of 1 or 2 bytes is padded
 * with "=". Decoding maps each character through the table. The table's flag values mark padding
 * and characters outside the alphabet, so one OR over a group's four values tests them all at
 * once.
 */
#include "cipher/base64.h"

#include <array>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both flags lie above 63, so neither can be mistaken for a 6-bit value.
constexpr uint8_t pad_value = 0x40;
constexpr uint8_t invalid_value = 0x80;

constexpr std::array<uint8_t, 256> make_decode_table() {
  std::array<uint8_t, 256> table{};
  // Every byte starts as invalid; only the 64 alphabet characters and "=" are overwritten.
  for (auto& value : table) value = invalid_value;
  for (int i = 0; i < 64; ++i) table[uint8_t(alphabet[i])] = uint8_t(i);
  table['='] = pad_value;
  return table;
}

constexpr std::array<uint8_t, 256> decode_table = make_decode_table();

}  // namespace

std::size_t base64_encode_block(const uint8_t* in, std::size_t count, char* out) {
  char* start = out;
  // count rounded down to a multiple of 3: for count 5, whole is 3 and the 2-byte tail takes the
  // second branch.
  std::size_t whole = count - count % 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
    out[0] = alphabet[group >> 18];
    out[1] = alphabet[(group >> 12) & 63];
    out[2] = alphabet[(group >> 6) & 63];
    out[3] = alphabet[group & 63];
    out += 4;
  }
  if (count - whole == 1) {
    uint8_t b0 = in[whole];
    out[0] = alphabet[b0 >> 2];
    // For a single tail byte 0xFF the indices are 63 and 48, giving "/w==".
    out[1] = alphabet[(b0 & 3) << 4];
    out[2] = '=';
    out[3] = '=';
    out += 4;
  } else if (count - whole == 2) {
    uint8_t b0 = in[whole], b1 = in[whole + 1];
    out[0] = alphabet[b0 >> 2];
    out[1] = alphabet[(b0 & 3) << 4 | b1 >> 4];
    out[2] = alphabet[(b1 & 15) << 2];
    out[3] = '=';
    out += 4;
  }
  return std::size_t(out - start);
}

std::string base64_encode_text(std::span<const uint8_t> bytes) {
  // (n + 2) / 3 * 4 is 4 * ceil(n / 3): 5 bytes give 8 characters, and 0 bytes give an empty
  // string.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  base64_encode_block(bytes.data(), bytes.size(), text.data());
  return text;
}

std::optional<std::size_t> base64_decode_block(const char* in, std::size_t len, uint8_t* out) {
  uint8_t* start = out;
  std::size_t groups = len / 4;
  for (std::size_t g = 0; g < groups; ++g, in += 4) {
    uint8_t s0 = decode_table[uint8_t(in[0])], s1 = decode_table[uint8_t(in[1])];
    uint8_t s2 = decode_table[uint8_t(in[2])], s3 = decode_table[uint8_t(in[3])];
    // Fast path: no flag bit in any of the four values, so the group is three full bytes.
    if (((s0 | s1 | s2 | s3) & (pad_value | invalid_value)) == 0) {
      uint32_t group = uint32_t(s0) << 18 | uint32_t(s1) << 12 | uint32_t(s2) << 6 | s3;
      out[0] = uint8_t(group >> 16);
      out[1] = uint8_t(group >> 8);
      out[2] = uint8_t(group);
      out += 3;
      continue;
    }
    // Padding ends a group early (decoding goes on with the next one);
    // anything else outside the alphabet makes the text unreadable.
    if (((s0 | s1 | s2 | s3) & invalid_value) != 0 || s0 == pad_value || s1 == pad_value)
      return std::nullopt;
    *out++ = uint8_t(s0 << 2 | s1 >> 4);
    // A group ending in "==" gives one byte only.
    if (s2 == pad_value) continue;
    *out++ = uint8_t(s1 << 4 | s2 >> 2);
    // s3 is "=" here: the group gives two bytes.
  }
  return std::size_t(out - start);
}

std::vector<uint8_t> base64_decode_text(std::string_view text) {
  // Sized for full groups; the resize trims to the count actually decoded, and a failed decode
  // (nullopt) leaves an empty vector.
  std::vector<uint8_t> bytes(text.size() / 4 * 3);
  std::optional<std::size_t> count = base64_decode_block(text.data(), text.size(), bytes.data());
  bytes.resize(count.value_or(0));
  return bytes;
}
