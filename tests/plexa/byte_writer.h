// Appends the fields of made-up media files to a byte vector, in the byte
// order each format stores them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace byte_writer {

using Bytes = std::vector<uint8_t>;

inline void text(Bytes& out, const char* s) { out.insert(out.end(), s, s + std::strlen(s)); }
inline void le16(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void le24(Bytes& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
}
inline void le32(Bytes& out, uint32_t v) {
  le16(out, v);
  le16(out, v >> 16);
}
inline void be16(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
inline void be32(Bytes& out, uint32_t v) {
  be16(out, v >> 16);
  be16(out, v);
}
// A MIDI variable-length quantity (values below 2^28).
inline void vlq(Bytes& out, uint32_t v) {
  for (int shift = 21; shift > 0; shift -= 7)
    if (v >> shift) out.push_back(uint8_t(0x80 | (v >> shift & 0x7F)));
  out.push_back(uint8_t(v & 0x7F));
}

}  // namespace byte_writer
