// Big-endian words in byte arrays: the block cipher, the key hash and the
// CFB-8 register all read and write their words in this order.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t load_be32(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return __builtin_bswap32(word);
}

inline void store_be32(uint8_t* bytes, uint32_t word) {
  word = __builtin_bswap32(word);
  std::memcpy(bytes, &word, 4);
}

inline uint64_t load_be64(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return __builtin_bswap64(word);
}

inline void store_be64(uint8_t* bytes, uint64_t word) {
  word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, 8);
}
